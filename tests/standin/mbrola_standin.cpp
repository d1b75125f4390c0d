// A stand-in for the MBROLA synthesizer library: every function of its interface, each
// call written to a log, and samples of a tone produced as scripted (by default 50 ms for
// every phoneme line written). The functions named standin_* let a test script it and read
// the log; built without appendf0_Phone it stands for an incomplete library.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Script {
  int samplesPerLine = 800;
  int samplesOnFlush = 0;
  int initResult = 0;
  std::string failingLine;  // a line containing it makes lastError_MBR non-zero
};

struct Standin {
  Script script;
  std::vector<std::string> log;
  long pending = 0;
  long produced = 0;
  int lastError = 0;
  int failingReads = 0;
};

Standin& State() {
  static Standin state;
  return state;
}

void Log(std::string entry) { State().log.push_back(std::move(entry)); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void standin_script(int samplesPerLine, int samplesOnFlush, int initResult,
                                                           const char* failingLine) {
  State() = Standin{};
  State().script = Script{samplesPerLine, samplesOnFlush, initResult, failingLine};
}
// The next `count` reads fail with an error.
__attribute__((visibility("default"))) void standin_fail_reads(int count) { State().failingReads = count; }
__attribute__((visibility("default"))) int standin_log_size() { return static_cast<int>(State().log.size()); }
__attribute__((visibility("default"))) const char* standin_log_entry(int i) { return State().log.at(i).c_str(); }

__attribute__((visibility("default"))) int init_MBR(char* database) {
  Log(std::string("init ") + database);
  return State().script.initResult;
}
__attribute__((visibility("default"))) int write_MBR(char* line) {
  Standin& s = State();
  Log(std::string("write ") + line);
  if (!s.script.failingLine.empty() && std::strstr(line, s.script.failingLine.c_str()) != nullptr) {
    s.lastError = 1;
    return -1;
  }
  s.pending += s.script.samplesPerLine;
  return 1;
}
__attribute__((visibility("default"))) int flush_MBR() {
  Log("flush");
  State().pending += State().script.samplesOnFlush;
  return 1;
}
__attribute__((visibility("default"))) int read_MBR(short* samples, int wanted) {
  Standin& s = State();
  if (s.failingReads > 0) {
    --s.failingReads;
    Log("read fault");
    s.lastError = 1;
    return -1;
  }
  int count = static_cast<int>(std::min<long>(s.pending, wanted));
  // A square wave of about 444 Hz.
  for (int i = 0; i < count; ++i) samples[i] = ((s.produced + i) / 18) % 2 != 0 ? 6000 : -6000;
  s.pending -= count;
  s.produced += count;
  return count;
}
__attribute__((visibility("default"))) void reset_MBR() {
  Log("reset");
  State().pending = 0;
  State().lastError = 0;
}
__attribute__((visibility("default"))) void close_MBR() { Log("close"); }
__attribute__((visibility("default"))) int lastError_MBR() { return State().lastError; }
__attribute__((visibility("default"))) void setNoError_MBR(int noError) { Log("noerror " + std::to_string(noError)); }

// Never called by the engine: present so that the library is complete.
__attribute__((visibility("default"))) void init_rename_MBR() {}
__attribute__((visibility("default"))) void readtype_MBR() {}
__attribute__((visibility("default"))) void lastErrorStr_MBR() {}
__attribute__((visibility("default"))) void getNoError_MBR() {}
__attribute__((visibility("default"))) void setFreq_MBR() {}
__attribute__((visibility("default"))) void getFreq_MBR() {}
__attribute__((visibility("default"))) void setVolumeRatio_MBR() {}
__attribute__((visibility("default"))) void getVolumeRatio_MBR() {}
__attribute__((visibility("default"))) void getVersion_MBR() {}
__attribute__((visibility("default"))) void getDatabaseInfo_MBR() {}
__attribute__((visibility("default"))) void setParser_MBR() {}
__attribute__((visibility("default"))) void init_Phone() {}
__attribute__((visibility("default"))) void reset_Phone() {}
__attribute__((visibility("default"))) void close_Phone() {}
#ifndef STANDIN_INCOMPLETE
__attribute__((visibility("default"))) void appendf0_Phone() {}
#endif
}
