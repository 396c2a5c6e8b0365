// SPDX-FileCopyrightText: 2026 The Tallyhop Slate authors
// SPDX-License-Identifier: MIT
// Writes the manual page: the template with its options section made from the table --help
// prints, so a flag never misses from either.
//   slate_manpage TEMPLATE OUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"

namespace {
// Dashes as roff's minus sign, so the flags can be copied and searched.
std::string Roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string OptionsSection() {
    std::string text;
    for (const auto& flag : app::Options::Flags()) {
        text += ".TP\n";
        if (*flag.value) text += std::string(".BI ") + Roff(flag.name) + " \" " + Roff(flag.value) + "\"\n";
        else text += std::string(".B ") + Roff(flag.name) + "\n";
        std::string help = flag.help;
        help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        text += Roff(help) + ".\n";
    }
    return text;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: slate_manpage TEMPLATE OUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "slate_manpage: cannot read '%s'\n", argv[1]);
        return 1;
    }
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    const std::string marker = ".\\\" OPTIONS: written here from the table --help prints\n";
    const auto at = text.find(marker);
    if (at == std::string::npos) {
        std::fprintf(stderr, "slate_manpage: '%s' has no line '%s'\n", argv[1], marker.substr(0, marker.size() - 1).c_str());
        return 1;
    }
    text.replace(at, marker.size(), OptionsSection());
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "slate_manpage: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
