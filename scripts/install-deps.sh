#!/usr/bin/env bash
# Installs the Debian 12 packages this project builds, tests and runs with; skips what is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev                # the sanitize and fuzz presets' compiler and its sanitizer runtimes
  lld                                     # the sanitize preset's linker
  libcgal-dev libgmp-dev libmpfr-dev      # Delaunay, Voronoi, point location (exact predicates)
  libboost-dev                            # polygon relate, winding, shared pointer
  nlohmann-json3-dev                      # JSON: feedback body, document files
  libzip-dev                              # workbooks: ZIP in memory
  zlib1g-dev                              # workbooks: their deflated parts inflated
  libexpat1-dev                           # every XML read (workbook parts), parsed as it is inflated or held
  libcurl4-openssl-dev openssl            # HTTPS (tests use a throw-away CA made with openssl)
  libpcre2-dev                            # GREP find of the host
  libicu-dev                              # Unicode classes
  libfreetype-dev                         # font files: names, character maps, glyph outlines
  libharfbuzz-dev                         # shaping: glyph advances, kerning, vertical forms
  libcairo2-dev libfontconfig-dev         # PDF export: pages drawn with embedded font subsets; system fonts for
                                          # characters no installed font has
  python3-fonttools fonts-noto-cjk        # the fixture and demo fonts (a subset of the CJK font is made at build time);
                                          # the system's Chinese faces, Simplified (SC) and Traditional (TC, HK), that
                                          # stand in where no installed font has a character
  libgtest-dev libgmock-dev libbenchmark-dev
  unicode-data                            # Unihan, read by the reading-table generator only
  python3-scipy                           # its integer-program solver (HiGHS), for that generator only
  rime-data-terra-pinyin rime-data-luna-pinyin rime-data-pinyin-simp rime-essay
                                          # input-method tables and vocabulary: frequencies, same generator
  qrencode                                # the donation dialog's codes, read by their generator only
  librsvg2-bin                            # rsvg-convert: the PNG pages of the demo gallery
  fontconfig                              # fc-scan: what the font-folder benchmark is measured beside
  qpdf                                    # checks the structure of exported PDF files (tests only)
  poppler-utils                           # pdftotext, pdffonts, pdftoppm: text, fonts and pixels of exported PDF (tests only)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
