// Small puzzles the end-to-end tests play.
#pragma once

#include <string>

// Windows-1252 with CR LF, as puzzle files are written ("Fêmea" with the byte EAh): SOL, ASA
// and LAR across, SAL, OSA and LAR down; D1 has no cell.
inline const std::string kSeaPuzzle =
    "Praia\r\nNatureza\r\nAna\r\n1/2/2020\r\n\r\n"
    "SOL.\r\n"
    "ASA*\r\n"
    "LAR*\r\n"
    "\r\n"
    "H A1 Astro\r\nH A2 Voa\r\nH A3 Casa\r\n"
    "V A1 Tempero\r\nV B1 F\xEAmea do urso\r\nV C1 Casa\r\n";
