#pragma once
// The font instance the adornments and the stroke tool look glyphs up in: the font at the identity matrix.
class IFontInstance;
class IPMFont;

// One reference; null for a null font, or without the host's font-instance utility.
IFontInstance* QueryPlainFontInstance(const IPMFont* font);
