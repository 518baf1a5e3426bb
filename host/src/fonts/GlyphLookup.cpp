// Until the host reads font files, no font is installed.
#include "GlyphLookup.h"

namespace host::fonts {

IPMUnknown* QueryInstalledFont(const std::string&, const std::string&) { return nullptr; }
std::string PostScriptNameOf(const IPMUnknown*) { return {}; }
std::string FamilyNameOf(const IPMUnknown*) { return {}; }
uint16 GlyphOfCharacter(const IPMUnknown*, char32_t) { return 0; }
char32_t CharacterOfGlyph(const IPMUnknown*, uint16) { return 0; }

}  // namespace host::fonts
