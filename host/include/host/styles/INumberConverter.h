#pragma once
// Numbering styles: how page numbers and the numbers of numbered paragraphs are written. The host offers its
// own style "1, 2, 3, 4"; a plug-in offers more with a boss that provides kNumberingStyleService (the host's
// provider implementation kNumberingStyleProviderImpl serves) and answers INumberConverter. A document's page
// numbers take the document's page numbering style; a paragraph whose list numbering attribute names a style
// is numbered, counting from 1 over the numbered paragraphs of that style that directly precede it. A style
// that is not offered (its plug-in is not loaded) is written as the host's own.
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/styles/StyleIDs.h"

class IDataBase;
class ITextModel;

class INumberConverter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INUMBERCONVERTER;
    // Whether the style is offered; a converter that answers false is passed over.
    virtual bool16 IsAvailable() = 0;
    // The style's name as the style lists show it ("1, 2, 3, 4").
    virtual void GetStyleName(PMString& name) = 0;
    // The text of a number (any int32) in the style.
    virtual void NumberToString(int32 number, PMString& text) = 0;
};

// The numbering utilities (on the utilities boss).
class INumberingUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_INUMBERINGUTILS;
    // The styles offered: the host's own first, then the plug-ins' in the order they were loaded.
    virtual int32 CountNumberingStyles() const = 0;
    virtual PMString GetNumberingStyleName(int32 n) const = 0;
    // The text of a number in a style; kFalse (and the text untouched) when no style of that name is offered.
    virtual bool16 FormatNumber(const PMString& style, int32 number, PMString* text) const = 0;
    // The page numbering style of a document: set with one command (kInvalidParameterError for a style that
    // is not offered; nothing changes then), and read.
    virtual ErrorCode SetPageNumbering(IDataBase* document, const PMString& style) const = 0;
    virtual PMString GetPageNumbering(const IDataBase* document) const = 0;
    // The page number of a page of the document's spreads (empty for a page of a master spread).
    virtual PMString GetPageNumberString(const UIDRef& page) const = 0;
    // The number of the paragraph holding `index`; empty when it is not numbered.
    virtual PMString GetListNumberString(const ITextModel* story, int32 index) const = 0;
};
