// Steps for styles, text attributes, swatches and find/change on the front document. Kinds of style are
// paragraph, character, table, cell, object; attributes are named as the driver names them (point-size,
// x-scale, ruby-string, 0x2E4D4C ...); frames are @NAME or UIDs, and text positions are indices of the
// frame's story.
#include <map>

#include "Documents.h"
#include "FindChange.h"
#include "Fonts.h"
#include "Scenario.h"
#include "Styles.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"

namespace host::runner {
namespace {

// A font family or swatch may be named: its UID in the front document stands for the name (a font family is
// added to the document when it has none of that name). Every other value is passed on as written.
std::string AttributeValue(StepContext& c, const std::string& attribute, const std::string& value)
{
    // Only a value made wholly of digits counts as a UID: "12" is passed on unchanged, while "-1"
    // or "12a" is not a number here. The test comes before the attribute is looked at, so a family
    // or swatch whose name is all digits is read as a UID.
    const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
    if (number) return value;
    if (attribute == "font-family") return std::to_string(host::driver::AddDocumentFontFamily(c.driver, value).Get());
    if (attribute == "fill-swatch" || attribute == "stroke-swatch") return std::to_string(host::driver::Styles(c.driver).FindSwatch(value).Get());
    return value;
}

StyleKind Kind(const std::string& text)
{
    // The words are matched exactly, so "Paragraph" is refused. The table is built on the first
    // call and kept for later ones.
    static const std::map<std::string, StyleKind> kinds{{"paragraph", kParagraphStyle}, {"character", kCharacterStyle},
                                                         {"table", kTableStyle},         {"cell", kCellStyle},
                                                         {"object", kObjectStyle}};
    auto it = kinds.find(text);
    if (it == kinds.end()) throw ScenarioError("not a kind of style: \"" + text + "\" (paragraph, character, table, cell, object)");
    return it->second;
}

// Splits off trailing "KEY VALUE" options of the given keys.
std::map<std::string, std::string> TakeOptions(Args& args, std::initializer_list<const char*> keys, std::size_t keep)
{
    std::map<std::string, std::string> out;
    // The first `keep` arguments are never taken as options, so a positional value may look like a
    // key. With keep 2, "paragraph in in G" gives up "in G" and leaves a style named "in".
    while (args.size() >= keep + 2) {
        const std::string& key = args[args.size() - 2];
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        // An unknown key ends the search, and everything to its left stays in the list. The
        // caller's count check then turns a misspelt option into a usage error.
        if (!known) break;
        // Pairs are read from the end, so when a key is given twice the leftmost wins: "in A in B"
        // stores B, then overwrites it with A. The pair must be stored before the resize below,
        // because `key` refers to an element which that call removes.
        out[key] = args.back();
        args.resize(args.size() - 2);
    }
    return out;
}

UID StoryOf(StepContext& c, const std::string& frame)
{
    host::driver::Documents docs(c.driver);
    return docs.StoryOf(ResolveItem(frame));
}

std::string Range(int32 start, int32 end) { return std::to_string(start) + ".." + std::to_string(end); }

const StepRegistration gStyle("style", "style KIND NAME [based-on BASE] [in GROUP]  -- a new style", [](StepContext& c, const Args& args) {
    // The step receives its arguments as const, and TakeOptions shortens the list it is given, so
    // it works on a copy.
    Args a = args;
    auto o = TakeOptions(a, {"based-on", "in"}, 2);
    // The count is checked after the options are gone, so that it covers just KIND and NAME.
    RequireArgs(a, 2, 2, "style KIND NAME [based-on BASE] [in GROUP]");
    host::driver::Styles styles(c.driver);
    // Looking up an option that was not given yields an empty string, and that is what Create
    // receives. "style paragraph Body in Text" passes an empty base and the group "Text".
    const UID uid = styles.Create(Kind(a[0]), a[1], o["based-on"], o["in"]);
    c.Print(a[0] + " style " + std::to_string(uid.Get()) + " (" + a[1] + ")");
});

const StepRegistration gGroup("style-group", "style-group KIND NAME [in GROUP]  -- a new style group",
                              [](StepContext& c, const Args& args) {
                                  Args a = args;
                                  // "in" is the one key known here, so a "based-on BASE" stays in
                                  // the list and fails the count check below.
                                  auto o = TakeOptions(a, {"in"}, 2);
                                  RequireArgs(a, 2, 2, "style-group KIND NAME [in GROUP]");
                                  host::driver::Styles styles(c.driver);
                                  const UID uid = styles.CreateGroup(Kind(a[0]), a[1], o["in"]);
                                  c.Print(a[0] + " style group " + std::to_string(uid.Get()) + " (" + a[1] + ")");
                              });

const StepRegistration gStyleAttr("style-attr", "style-attr KIND NAME ATTRIBUTE VALUE  -- set an attribute of a style (a font family or swatch by name or UID)",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 4, 4, "style-attr KIND NAME ATTRIBUTE VALUE");
                                      host::driver::Styles styles(c.driver);
                                      // The style is looked up before AttributeValue runs, since
                                      // that call may add a font family to the document; if the
                                      // lookup throws, nothing has been added.
                                      const UID style = styles.Find(Kind(a[0]), a[1]);
                                      styles.SetAttribute(style, a[2], AttributeValue(c, a[2], a[3]));
                                      // The value printed is read back from the style, not copied
                                      // from the argument, so it may differ from what was typed,
                                      // as for a family given by name.
                                      c.Print(a[1] + ": " + a[2] + " " + styles.StyleValue(style, a[2]));
                                  });

const StepRegistration gApply("apply-style", "apply-style FRAME START END KIND NAME [clear]  -- apply a paragraph or character style",
                              [](StepContext& c, const Args& args) {
                                  Args a = args;
                                  // The flag is recognised by being the last word, and is removed
                                  // before the count is checked. A style that is itself called
                                  // "clear" therefore has to be followed by the flag: "...
                                  // paragraph clear clear" leaves five arguments, the last of them
                                  // the name.
                                  const bool clear = !a.empty() && a.back() == "clear";
                                  if (clear) a.pop_back();
                                  RequireArgs(a, 5, 5, "apply-style FRAME START END KIND NAME [clear]");
                                  host::driver::Styles styles(c.driver);
                                  // Both positions are parsed before any driver call that changes
                                  // text. -1 is the lowest value let through.
                                  const int32 start = ParseAtLeast(a[1], -1, "text index"), end = ParseAtLeast(a[2], -1, "text index");
                                  styles.Apply(StoryOf(c, a[0]), start, end, styles.Find(Kind(a[3]), a[4]), clear);
                                  c.Print("applied " + a[4] + " to " + Range(start, end) + (clear ? ", overrides cleared" : ""));
                              });

const StepRegistration gTextAttr("text-attr", "text-attr FRAME START END ATTRIBUTE VALUE [paragraph]  -- a local attribute (a font family or swatch by name or UID)",
                                 [](StepContext& c, const Args& args) {
                                     Args a = args;
                                     // "paragraph" counts as the flag only in last place and is
                                     // taken off first, so that VALUE is again the last of the
                                     // five arguments.
                                     const bool paragraph = !a.empty() && a.back() == "paragraph";
                                     if (paragraph) a.pop_back();
                                     RequireArgs(a, 5, 5, "text-attr FRAME START END ATTRIBUTE VALUE [paragraph]");
                                     host::driver::Styles styles(c.driver);
                                     const int32 start = ParseAtLeast(a[1], -1, "text index"), end = ParseAtLeast(a[2], -1, "text index");
                                     // A family or swatch name becomes a UID on the way to the
                                     // driver, but the line printed below shows the value as it
                                     // was typed, unlike style-attr, which reads it back.
                                     styles.SetLocal(StoryOf(c, a[0]), start, end, a[3], AttributeValue(c, a[3], a[4]), paragraph);
                                     c.Print(a[3] + " " + a[4] + " on " + Range(start, end));
                                 });

const StepRegistration gClearAttr("clear-text-attr", "clear-text-attr FRAME START END [ATTRIBUTE] [paragraph]  -- take out local attributes",
                                  [](StepContext& c, const Args& args) {
                                      Args a = args;
                                      const bool paragraph = !a.empty() && a.back() == "paragraph";
                                      if (paragraph) a.pop_back();
                                      // With the flag gone, the count alone tells the two forms
                                      // apart: three arguments clear every attribute, four clear
                                      // the one named.
                                      RequireArgs(a, 3, 4, "clear-text-attr FRAME START END [ATTRIBUTE] [paragraph]");
                                      host::driver::Styles styles(c.driver);
                                      const int32 start = ParseAtLeast(a[1], -1, "text index"), end = ParseAtLeast(a[2], -1, "text index");
                                      // The missing ATTRIBUTE is passed as an empty name, and the
                                      // line below words that case as "every attribute".
                                      styles.ClearLocal(StoryOf(c, a[0]), start, end, a.size() == 4 ? a[3] : "", paragraph);
                                      c.Print("cleared " + (a.size() == 4 ? a[3] : std::string("every attribute")) + " on " + Range(start, end));
                                  });

const StepRegistration gEffective("effective", "effective FRAME INDEX ATTRIBUTE  -- the attribute's value at a text index",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 3, 3, "effective FRAME INDEX ATTRIBUTE");
                                      host::driver::Styles styles(c.driver);
                                      const std::string value = styles.Effective(StoryOf(c, a[0]), ParseAtLeast(a[1], -1, "text index"), a[2]);
                                      // An empty answer is printed as "unset", so that the line
                                      // does not end in a bare colon.
                                      c.Print(a[2] + " at " + a[1] + ": " + (value.empty() ? "unset" : value));
                                  });

const StepRegistration gStyleAt("style-at", "style-at FRAME INDEX [paragraph]  -- the style applied at a text index",
                                [](StepContext& c, const Args& args) {
                                    Args a = args;
                                    const bool paragraph = !a.empty() && a.back() == "paragraph";
                                    if (paragraph) a.pop_back();
                                    RequireArgs(a, 2, 2, "style-at FRAME INDEX [paragraph]");
                                    host::driver::Styles styles(c.driver);
                                    // The flag chooses which of two styles is read at the same
                                    // index: the paragraph style with it, the character style
                                    // without it.
                                    const UID style = styles.StyleAt(StoryOf(c, a[0]), ParseAtLeast(a[1], -1, "text index"), paragraph);
                                    // The choice is wrapped in a string because both words are
                                    // plain literals, and two literals cannot be joined with +.
                                    c.Print(std::string(paragraph ? "paragraph" : "character") + " style at " + a[1] + ": " +
                                            std::to_string(style.Get()));
                                });

const StepRegistration gSwatch("swatch", "swatch NAME cmyk C M Y K | rgb R G B [in GROUP]  -- a process colour (components 0..1)",
                               [](StepContext& c, const Args& args) {
                                   Args a = args;
                                   // The option has to come off before the components are read, as
                                   // the loop below takes every argument from the third on as a
                                   // number. "swatch Sky cmyk 1 0.5 0 0 in Blues" leaves four
                                   // components; with "in" still there, ParseNumber would throw.
                                   auto o = TakeOptions(a, {"in"}, 2);
                                   if (a.size() < 2) throw ScenarioError("usage: swatch NAME cmyk C M Y K | rgb R G B [in GROUP]");
                                   std::vector<double> components;
                                   for (std::size_t i = 2; i < a.size(); ++i) components.push_back(ParseNumber(a[i]));
                                   host::driver::Styles styles(c.driver);
                                   // Neither the colour space word nor the number of components is
                                   // checked in this step; both go to CreateSwatch as given.
                                   const UID uid = styles.CreateSwatch(a[0], a[1], components, o["in"]);
                                   c.Print("swatch " + std::to_string(uid.Get()) + " (" + a[0] + ")");
                               });

const StepRegistration gTint("tint", "tint SWATCH PERCENT  -- a tint of a swatch", [](StepContext& c, const Args& a) {
    RequireArgs(a, 2, 2, "tint SWATCH PERCENT");
    host::driver::Styles styles(c.driver);
    // The tint is made from the UID of its base swatch, so SWATCH is looked up first. PERCENT may
    // have a fraction, such as 12.5.
    const UID uid = styles.CreateTint(styles.FindSwatch(a[0]), ParseNumber(a[1]));
    c.Print("swatch " + std::to_string(uid.Get()) + " (" + a[0] + " " + a[1] + "%)");
});

const StepRegistration gColorGroup("color-group", "color-group NAME  -- a colour group", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "color-group NAME");
    host::driver::Styles styles(c.driver);
    c.Print("colour group " + std::to_string(styles.CreateColorGroup(a[0]).Get()) + " (" + a[0] + ")");
});

const StepRegistration gObjectStyle("object-style",
                                    "object-style NAME ITEM... | object-style NAME after ITEM  -- apply an object style to page items "
                                    "(after ITEM: to every path item made after ITEM, such as the tiles a tool drew)",
                                    [](StepContext& c, const Args& a) {
                                        if (a.size() < 2) throw ScenarioError("usage: object-style NAME ITEM... | object-style NAME after ITEM");
                                        host::driver::Styles styles(c.driver);
                                        std::vector<UID> items;
                                        // The word "after" in second place selects the other form
                                        // of the step, in which exactly one item follows it.
                                        if (a[1] == "after") {
                                            if (a.size() != 3) throw ScenarioError("usage: object-style NAME after ITEM");
                                            items = host::driver::Documents(c.driver).PathItemsMadeAfter(ResolveItem(a[2]));
                                            // Finding no item is an error here, so a scenario
                                            // whose tool drew nothing fails instead of reporting a
                                            // style on 0 items.
                                            if (items.empty()) throw ScenarioError("no path item was made after " + a[2]);
                                        }
                                        // The second condition keeps this loop from running in the
                                        // "after" form, where the items are already collected. It
                                        // starts at 1 because the first argument is the style's
                                        // name.
                                        for (std::size_t i = 1; i < a.size() && a[1] != "after"; ++i) items.push_back(ResolveItem(a[i]));
                                        // By now every item has been resolved, so one bad name
                                        // stops the step before a style is applied to the others.
                                        styles.ApplyObjectStyle(items, styles.Find(kObjectStyle, a[0]));
                                        c.Print("object style " + a[0] + " on " + std::to_string(items.size()) + " item(s)");
                                    });

// Options of the find steps: range START END, para STYLE, char STYLE, change-para STYLE, change-char STYLE,
// flags DDDDDDDDDD (ten 0/1 digits).
host::driver::FindRequest Request(Args& a, std::size_t keep, bool change)
{
    host::driver::FindRequest r;
    // "range" takes two values: take it first.
    for (std::size_t i = keep; i + 2 < a.size(); ++i) {
        // The scan starts after the positional arguments, so searching for the word "range" itself
        // works, and its bound makes sure that two values follow.
        if (a[i] == "range") {
            r.start = ParseAtLeast(a[i + 1], -1, "text index");
            r.end = ParseAtLeast(a[i + 2], -1, "text index");
            // Removing all three words leaves pairs that TakeOptions can read. "@A text x para
            // Body range 0 5" sets 0 and 5 and leaves "para Body" behind the three positional
            // arguments. Only the first range is taken; a second one stays and ends in the usage
            // error below.
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            break;
        }
    }
    // Both find steps share these keys, so "find" accepts change-para and change-char too. A style
    // option that is not given is stored as an empty name.
    auto o = TakeOptions(a, {"para", "char", "change-para", "change-char", "flags"}, keep);
    r.findParagraphStyle = o["para"];
    r.findCharacterStyle = o["char"];
    r.changeParagraphStyle = o["change-para"];
    r.changeCharacterStyle = o["change-char"];
    // The presence test comes first because indexing the map would insert an empty entry, which
    // the length check would then refuse. Without the option the request keeps its initial flags.
    if (o.count("flags")) {
        const std::string& f = o["flags"];
        if (f.size() != 10 || f.find_first_not_of("01") != std::string::npos) throw ScenarioError("flags are ten digits 0 or 1");
        // Digits map to flags from left to right: 0100000000 sets flags[1] and clears the others.
        for (int i = 0; i < 10; ++i) r.flags[i] = f[static_cast<std::size_t>(i)] == '1';
    }
    // Whatever is left over, such as a misspelt key, fails here. The test also has to precede the
    // reads below, as it guarantees that a[1] and a[2] exist, and a[3] when `keep` is 4.
    if (a.size() != keep) {
        throw ScenarioError(change ? "usage: change-all FRAME text|grep FIND CHANGE [options]" : "usage: find FRAME text|grep FIND [options]");
    }
    if (a[1] != "text" && a[1] != "grep") throw ScenarioError("the search mode is text or grep, not \"" + a[1] + "\"");
    r.mode = a[1] == "grep" ? 1 : 0;
    r.find = a[2];
    // CHANGE exists only in the four-argument form, so `change` has to be true just when the
    // caller passes a `keep` of 4.
    if (change) r.change = a[3];
    return r;
}

const StepRegistration gFind("find",
                             "find FRAME text|grep FIND [range START END] [para STYLE] [char STYLE] [flags DDDDDDDDDD]  -- every match",
                             [](StepContext& c, const Args& args) {
                                 Args a = args;
                                 // Request strips the options from the copy and checks its length,
                                 // so it must run before a[0] is read as the frame.
                                 const auto r = Request(a, 3, false);
                                 const auto hits = host::driver::FindAll(c.driver, StoryOf(c, a[0]), r);
                                 // Each hit is printed as a pair of text indices, such as "hit
                                 // 4..9". With no match only the total, "0 hit(s)", appears.
                                 for (const auto& [s, e] : hits) c.Print("hit " + Range(s, e));
                                 c.Print(std::to_string(hits.size()) + " hit(s)");
                             });

const StepRegistration gChangeAll("change-all",
                                  "change-all FRAME text|grep FIND CHANGE [range START END] [para STYLE] [char STYLE] "
                                  "[change-para STYLE] [change-char STYLE] [flags DDDDDDDDDD]  -- change every match (undo step \"findchange\")",
                                  [](StepContext& c, const Args& args) {
                                      Args a = args;
                                      const auto r = Request(a, 4, true);
                                      // The whole request is parsed before this call, so a bad
                                      // option or search mode stops the step with the text
                                      // unchanged. The number printed is the one ChangeAll
                                      // returns.
                                      c.Print("changed " + std::to_string(host::driver::ChangeAll(c.driver, StoryOf(c, a[0]), r)));
                                  });

}  // namespace
}  // namespace host::runner
