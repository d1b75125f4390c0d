// A small Orfea rule set (every file format, every context symbol) written to a folder,
// for the fuzz targets and for the front end's benchmark when no shipped rules exist.
#pragma once

#include <fstream>
#include <string>

namespace orfea_fixture {

inline const char* const kRules =
    "; letters\n"
    "(A)=a\n(\xC1)=a\n(\xC2)=6\n(\xC3)=6~\n(B)=b\n%(C)+=s\n(C)+=s\n](C)=k\n(C)=k\n(\xC7)=s\n(D)=d\n"
    "(E)%=i\n(E)=e\n(\xC9)=E\n(\xCA)=e\n(F)=f\n(G)+=Z\n(G)=g\n(H)=\n(I)=i\n(\xCD)=i\n(J)=Z\n(K)=k\n"
    "(LH)=L\n(L)[=w\n(L)=l\n(M)=m\n(NH)=J\n(N)=n\n(O)%=u\n(O)=o\n(\xD3)=O\n(\xD4)=o\n(\xD5)=o~\n"
    "(P)=p\n(QU)+=k\n(QU)=kw\n(R)%=r2\n|(R)=R\n%(R)=R\n(RR)=R\n(R)=r\n#(S)#=z\n(SS)=s\n(S)%=s2\n"
    "(S)\\=s\n(T)=t\n(U)=u\n(\xDA)=u\n(\xDC)=w\n(V)=v\n(W)=w\n(X)*=s\n(X)=S\n(Y)=i\n(Z)%=s\n(Z)=z\n"
    "_(-)=\n(&)=e\n";
inline const char* const kExceptions = "casa=kaza\nexemplo=ezemplo|a note\nsem sinal\n";
inline const char* const kAbbreviations = "; abbreviations\nSR=senhor\nDRA=doutora\nPG=p\xE1gina\n";
inline const char* const kProsody =
    "[DURA\xC7\xC3O]\n* milliseconds\na=110\ne=100\ni=90\no=100\nu=90\n_,=200\n_.=400\n_?=400\n__=100\n"
    "[CHAVES]\nDE=PR\nO=AR\nA=AR\nE=CO\n"
    "[PROS\xD3" "DIA]\nHERTZ=120\nTABHERTZ=0,80,90,95,100,105,110,115,120,130\n"
    "XX|AR|XX=?35\n|XX|..=357\n|XX|!!=368\n||=555\n";
inline const char* const kDefinitions = "; pairs\n_ a\na-_\nk a\nr2 _\nr2-y\na\tz\n";

// Writes portug.nrl, .exc, .abr, .pro and .dfn into an existing native folder.
inline void WriteRules(const std::string& folder) {
  const std::pair<const char*, const char*> files[] = {
      {"portug.nrl", kRules},       {"portug.exc", kExceptions}, {"portug.abr", kAbbreviations},
      {"portug.pro", kProsody},     {"portug.dfn", kDefinitions},
  };
  for (const auto& [name, text] : files) std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

}  // namespace orfea_fixture
