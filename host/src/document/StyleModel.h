#pragma once
// Styles, attributes and swatches as document data: the workspace every document starts with, the rules
// that keep styles sound (names, based-on chains, kinds), effective attribute values, local overrides and
// the checks a document file must pass. Everything here changes records directly; callers run it inside a
// command.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/HostCommands.h"
#include "document/RubyStrand.h"
#include "attributes/AttrValue.h"
#include "host/styles/IStyles.h"
#include "host/styles/ITextAttributes.h"

namespace host::styles {

using doc::Document;
using doc::Record;

inline constexpr int kStyleKindCount = 5;

ClassID StyleClass(StyleKind kind);
std::optional<StyleKind> KindOfStyleClass(ClassID cls);
PMIID GroupManagerIID(StyleKind kind);
const char* KindName(StyleKind kind);  // "paragraph", "character", "table", "cell", "object"
std::optional<StyleKind> ParseKind(const std::string& name);
// The strand that carries styles of a kind (paragraph: 566, character: 565); kInvalidClass for the others.
ClassID StrandOf(StyleKind kind);

// What an operation made of its input: kSuccess, or an error code with a message for people.
struct Status {
    ErrorCode code = kSuccess;
    std::string message;
    static Status Error(std::string message, ErrorCode code = kInvalidParameterError) { return {code, std::move(message)}; }
    bool ok() const { return code == kSuccess; }
};

// A new document's workspace: per kind a root group holding the root style (the root paragraph style
// carries the host's text defaults), and the swatches None, Registration, Paper, Black (fixed), Cyan,
// Magenta and Yellow.
void InitWorkspace(Document& doc);

UID RootGroup(const Document& doc, StyleKind kind);
UID RootStyle(const Document& doc, StyleKind kind);
// The root styles' names are the host's own: keys with a translation for the Chinese interface. False for
// any other text or language.
bool TranslateBuiltInStyleName(const std::string& name, bool chinese, std::string& translated);
bool IsStyle(const Document& doc, UID uid, StyleKind kind);
// A group of the kind's hierarchy (the root group included).
bool IsGroup(const Document& doc, UID uid, StyleKind kind);
UID FindStyle(const Document& doc, StyleKind kind, const std::string& name);
UID FindGroup(const Document& doc, StyleKind kind, const std::string& name);
std::vector<UID> StylesOf(const Document& doc, StyleKind kind);  // hierarchy order

// Changes. Names are unique among the styles of a kind (and among its groups); a based-on style is a style
// of the same kind whose chain does not come back to the style; a group is a group of the kind.
Status CreateStyle(Document& doc, StyleKind kind, const std::string& name, UID basedOn, UID group, UID* made);
Status CreateGroup(Document& doc, StyleKind kind, const std::string& name, UID parent, UID* made);
Status SetBasedOn(Document& doc, UID style, UID basedOn);
// The attribute lists of styles, and the document's own list (its workspace's, which no text inherits from).
Status SetStyleAttribute(Document& doc, UID style, ClassID attrClass, const AttrValue& value);
Status RemoveStyleAttribute(Document& doc, UID style, ClassID attrClass);
// A value's class and type; and for UID values that the UID names an object of the document.
Status CheckValue(const Document& doc, ClassID attrClass, const AttrValue& value);
// Takes out every attribute that names `uid`: the overrides of the stories' character and paragraph runs, the
// attributes of the styles and of the document. What it costs: nothing when no override set and no style names
// the object, else the runs of the stories and the styles.
void ClearAttributesNaming(Document& doc, UID uid);

// Values along the chains: null where nothing sets the class. The value is the one the style or the run holds:
// read it before the document changes.
const AttrValue* StyleValue(const Document& doc, UID style, ClassID attrClass);
const AttrValue* TextValue(const Document& doc, const Record& story, int32 index, ClassID attrClass);
// The same, with where the pair of attribute runs at `index` begins in `*from`: every index from there to
// `index` has the same value.
const AttrValue* TextValue(const Document& doc, const Record& story, int32 index, ClassID attrClass, int32* from);
// Every class with a value at an index, with the value that wins there (empty outside the text).
AttrValues TextValues(const Document& doc, const Record& story, int32 index);
// The same, with where the pair of attribute runs at `index` ends in `*until` (exclusive): every index from
// `index` to there has the same values (`index` + 1 outside the text).
AttrValues TextValues(const Document& doc, const Record& story, int32 index, int32* until);
// A stretch [from, to) of a story's text over which the pair of attribute runs (the paragraph's and the
// character's, null where the story has no such strand) stays the same: every index of it has the values the pair
// gives (PairValue, as TextValue gives them).
struct RunPair {
    int32 from = 0, to = 0;
    const doc::Run* para = nullptr;
    const doc::Run* chars = nullptr;
};
// Calls fn for each stretch of the story's text, in text order: one step per run, not per character.
void ForEachRunPair(const Record& story, FunctionRef<void(const RunPair&)> fn);
const AttrValue* PairValue(const Document& doc, const RunPair& pair, ClassID attrClass);
// The style of a strand at an index (the root style where the run has none); kInvalidUID outside.
UID StyleAt(const Document& doc, const Record& story, ClassID strand, int32 index);

// Local overrides over [at, at + count) of a strand (the paragraph strand takes whole paragraphs). Clearing
// takes the listed classes out of the runs' overrides (all of them when `classes` is empty).
Status ApplyOverrides(Document& doc, UID story, int32 at, int32 count, ClassID strand, const AttrValues& values);
// What a command learnt of its values when it was made: they passed CheckValue and name no object (so that
// they are good in any document), and what they do to the ruby strand.
// The classes they set are kept by whoever made the command; up to kInPlace of them are held here as well, so
// that a run with local values of its own is told whether they cover its values without reading them there.
struct CheckedValues {
    static constexpr std::size_t kInPlace = 2;
    doc::RubyEffect ruby = doc::RubyEffect::kNone;
    static constexpr uint8 kElsewhere = 0xff;
    uint8 inPlace = kElsewhere;  // how many classes `few` holds (all of them), or kElsewhere
    uint32 few[kInPlace] = {};
    const std::vector<uint32>* classes = nullptr;  // the classes they set, in order
    bool Sets(uint32 cls) const
    {
        if (inPlace != kElsewhere) return std::find(few, few + inPlace, cls) != few + inPlace;
        return std::binary_search(classes->begin(), classes->end(), cls);
    }
};
// The same with the values as an interned set (what a command keeps of its list from when it was made); with
// `checked`, the values are neither checked nor read again.
Status ApplyOverrides(Document& doc, UID story, int32 at, int32 count, ClassID strand, doc::Overrides values,
                      const CheckedValues* checked = nullptr);
Status ClearOverrides(Document& doc, UID story, int32 at, int32 count, ClassID strand, const std::vector<ClassID>& classes);
// Applying a style to text: the style must be a style of the strand's kind (kInvalidUID: the root style).
Status CheckStyleForStrand(const Document& doc, UID style, ClassID strand);
// The paragraphs that [at, at + count) touches, as [start, end) of the story's text.
std::pair<int32, int32> ParagraphSpan(const Record& story, int32 at, int32 count);

// Swatches.
Status CreateSwatch(Document& doc, const std::string& name, const std::string& colorSpace,
                    const std::vector<double>& components, UID group, UID* made);
Status CreateTint(Document& doc, UID base, double percent, UID* made);
Status CreateColorGroup(Document& doc, const std::string& name, UID* made);
UID FindSwatch(const Document& doc, const std::string& name);
std::vector<UID> AllSwatches(const Document& doc);  // list order, colour groups opened
void SwatchRGB(const Document& doc, UID swatch, double* r, double* g, double* b);
std::string SwatchHex(const Document& doc, UID swatch);

// Object styles on page items.
Status ApplyObjectStyle(Document& doc, const UIDList& items, UID style, const std::vector<int32>& categories,
                        bool keepOverrides);

// The strand object of a story (a transient boss answering IAttributeStrand), as `iid`, one reference;
// null when the story has no strand of that class.
IPMUnknown* QueryStrand(Document* doc, UID story, ClassID strand, PMIID iid);
// The attribute object of the effective value at `index` (one reference, as `iid`); null outside the text
// or when nothing sets the class.
IPMUnknown* QueryAttributeAt(const Document& doc, UID story, int32 index, ClassID attrClass, PMIID iid);
// Commands (one reference, not processed) that set or clear local overrides of the listed attributes.
ICommand* MakeApplyAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand);
ICommand* MakeClearAttributesCmd(Document* doc, UID story, int32 start, int32 length, const AttributeBossList* list,
                                 ClassID strand);

// A record read from a document file: its style, attribute and swatch references and values are sound.
// Throws doc::HostDocError naming what is wrong.
void CheckStyleReferences(const Document& doc, UID uid, const Record& record);

// The composer's view of text metrics, for walking a story forwards: each run pair is resolved once.
class MetricsCursor {
public:
    MetricsCursor(const Document& doc, const Record& story) : fDoc(doc), fStory(story) {}
    doc::TextMetrics At(int32 index);
    // Where the runs of the text last asked for end: the attributes stay the same up to there (no later than the
    // index asked when the story has no runs).
    int32 RunsEnd() const { return std::min(fPara.end, fChar.end); }

private:
    struct RunSpan {
        int32 start = 0, end = 0;
        std::size_t run = 0;
    };
    bool Locate(ClassID strand, int32 index, RunSpan& span) const;

    const Document& fDoc;
    const Record& fStory;
    RunSpan fPara{0, 0, static_cast<std::size_t>(-1)}, fChar{0, 0, static_cast<std::size_t>(-1)};
    doc::TextMetrics fMetrics;
    bool fValid = false;
};

}  // namespace host::styles
