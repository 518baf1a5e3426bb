// Steps that build documents (pages, layers, frames with text, shapes, groups, selections) and save, load,
// dump and render them. Items can be named with a trailing "as NAME" and referred to as @NAME.
#include <fstream>
#include <map>
#include <sstream>

#include "DocIndex.h"
#include "Documents.h"
#include "Scenario.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"

namespace host::runner {

// One map serves the whole process, whichever document is in front, and it holds bare UIDs without
// their database. It stands outside the unnamed namespace because other step files use it too; the
// restart step, for one, clears it.
std::map<std::string, UID>& ItemNames()
{
    static std::map<std::string, UID> names;
    return names;
}

namespace {

std::map<std::string, UID>& Names() { return ItemNames(); }

UID Item(const std::string& text) { return ResolveItem(text); }

// Prints a line such as "rectangle 230 (box)" and, when a name is given, records it for later
// @NAME arguments. A name used again moves to the new item; an empty name records nothing.
void Report(StepContext& c, const std::string& what, UID uid, const std::string& name)
{
    if (!name.empty()) Names()[name] = uid;
    c.Print(what + " " + std::to_string(uid.Get()) + (name.empty() ? "" : " (" + name + ")"));
}

// A file a step reads from the output folder unless the path is absolute.
std::filesystem::path OutputFolderFile(const StepContext& c, const std::string& name)
{
    // A relative name is looked up in the output folder, where the save step writes, and not
    // beside the scenario as StepContext::Resolve would do.
    std::filesystem::path p(name);
    return p.is_absolute() ? p : c.outputDir / p;
}

// Turns position and size into corners: 10 20 30 40 becomes the rectangle from 10, 20 to 40, 60.
// It reads four arguments starting at the given index, so the caller must have checked the count.
PMRect Box(const std::vector<std::string>& a, std::size_t at)
{
    const double x = ParseNumber(a[at]), y = ParseNumber(a[at + 1]);
    return PMRect(x, y, x + ParseNumber(a[at + 2]), y + ParseNumber(a[at + 3]));
}

// Declares the local variable docs over the context's driver. The steps put it after their
// argument count check, so a wrongly written step fails before it reaches the documents.
#define DOCS host::driver::Documents docs(c.driver)
const StepRegistration gNew("new-document", "new-document NAME [WIDTH HEIGHT]  -- a new front document (one layer, no spreads)",
                            [](StepContext& c, const Args& a) {
                                RequireArgs(a, 1, 3, "new-document NAME [WIDTH HEIGHT]");
                                // The range check above lets two arguments through, which would be
                                // a width without a height.
                                if (a.size() == 2) throw ScenarioError("give both width and height");
                                DOCS;
                                // UIDs have meaning only within their own database, so names from
                                // the former document would point at unrelated items in the new
                                // one. They are cleared before the document is made and are gone
                                // even if that fails.
                                Names().clear();
                                if (a.size() == 3) docs.New(a[0], ParseNumber(a[1]), ParseNumber(a[2]));
                                else docs.New(a[0]);
                                c.Print("document " + a[0]);
                            });

const StepRegistration gClose("close-document", "close-document  -- close the front document", [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "close-document");
    DOCS;
    docs.Close();
    // The number left is printed because several documents can be open at once.
    c.Print("documents open " + std::to_string(docs.OpenCount()));
});

const StepRegistration gFront("front-document", "front-document NAME  -- bring the open document of that name to the front (item names made with \"as\" are kept)",
                              [](StepContext& c, const Args& a) {
                                  RequireArgs(a, 1, 1, "front-document NAME");
                                  DOCS;
                                  IDataBase* db = docs.Named(a[0]);
                                  // The name is checked here so that a misspelt one ends the step
                                  // before the order of the documents changes.
                                  if (!db) throw ScenarioError("no open document is named " + a[0]);
                                  docs.BringToFront(db);
                                  c.Print("front document " + a[0]);
                              });

const StepRegistration gSpread("add-spread", "add-spread PAGES [as NAME]  -- a spread at the end", [](StepContext& c, const Args& args) {
    // The arguments arrive const, so the step works on a copy from which TakeItemName removes a
    // trailing "as NAME". This has to come before the count check: "add-spread 2 as S" leaves just
    // the 2.
    Args a = args;
    const std::string name = TakeItemName(a);
    RequireArgs(a, 1, 1, "add-spread PAGES [as NAME]");
    DOCS;
    Report(c, "spread", docs.AddSpread(ParseWhole(a[0])), name);
});

const StepRegistration gMaster("add-master", "add-master NAME PAGES  -- a master spread", [](StepContext& c, const Args& a) {
    RequireArgs(a, 2, 2, "add-master NAME PAGES");
    DOCS;
    // The name given here belongs to the master in the document. Passing an empty item name means
    // that no @NAME is recorded for it.
    Report(c, "master", docs.AddMasterSpread(a[0], ParseWhole(a[1])), "");
});

const StepRegistration gLayer("add-layer", "add-layer NAME  -- a document layer on top", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "add-layer NAME");
    DOCS;
    // As with masters, the layer's name is not an item name; later steps give it as plain text, as
    // in "layer NAME" or hide-layer.
    Report(c, "layer", docs.AddLayer(a[0]), "");
});

const StepRegistration gHide("hide-layer", "hide-layer NAME  -- hide a layer", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "hide-layer NAME");
    DOCS;
    docs.SetLayerVisible(a[0], false);
    c.Print("hidden " + a[0]);
});

// Shapes: PAGE X Y W H [layer LAYER] [as NAME]
std::string TakeLayer(Args& a)
{
    // The bound leaves room for a value after the keyword, so a final "layer" without one is not
    // taken and fails the caller's count check instead. Just the first pair is taken.
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        if (a[i] == "layer") {
            std::string layer = a[i + 1];
            // Keyword and value are both removed, so the remaining arguments keep their fixed
            // positions: "1 0 0 50 20 layer Art" becomes the five values of a plain rectangle.
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i), a.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            return layer;
        }
    }
    // An empty result means that no layer was asked for, and it is passed on to the document call
    // as it is.
    return {};
}

const StepRegistration gRect("rectangle", "rectangle PAGE X Y W H [layer L] [as NAME]  -- a rectangle, relative to the page",
                             [](StepContext& c, const Args& args) {
                                 Args a = args;
                                 const std::string name = TakeItemName(a);
                                 const std::string layer = TakeLayer(a);
                                 // Five values remain once the optional pairs are gone: the page
                                 // and the four numbers of the box.
                                 RequireArgs(a, 5, 5, "rectangle PAGE X Y W H [layer L] [as NAME]");
                                 DOCS;
                                 // The page is argument 0, so the box starts at 1.
                                 Report(c, "rectangle", docs.AddRectangle(ParseWhole(a[0]), Box(a, 1), layer), name);
                             });

const StepRegistration gEllipse("ellipse", "ellipse PAGE X Y W H [layer L] [as NAME]  -- an ellipse in the box",
                                [](StepContext& c, const Args& args) {
                                    Args a = args;
                                    const std::string name = TakeItemName(a);
                                    const std::string layer = TakeLayer(a);
                                    // The same layout as for a rectangle; the box given is the one
                                    // around the ellipse.
                                    RequireArgs(a, 5, 5, "ellipse PAGE X Y W H [layer L] [as NAME]");
                                    DOCS;
                                    Report(c, "ellipse", docs.AddEllipse(ParseWhole(a[0]), Box(a, 1), layer), name);
                                });

const StepRegistration gPolygon("polygon", "polygon PAGE X1 Y1 X2 Y2 ... [layer L] [as NAME]  -- a closed polygon",
                                [](StepContext& c, const Args& args) {
                                    Args a = args;
                                    const std::string name = TakeItemName(a);
                                    const std::string layer = TakeLayer(a);
                                    // The page plus pairs of coordinates always make an odd count,
                                    // and five is the page with two points. Seven arguments, for
                                    // example, are a page and three points.
                                    if (a.size() < 5 || a.size() % 2 == 0) throw ScenarioError("usage: polygon PAGE X1 Y1 X2 Y2 ...");
                                    std::vector<PMPoint> points;
                                    // Starts behind the page and goes by pairs. The odd count
                                    // checked above guarantees that i + 1 is still inside the
                                    // list.
                                    for (std::size_t i = 1; i < a.size(); i += 2) points.emplace_back(ParseNumber(a[i]), ParseNumber(a[i + 1]));
                                    DOCS;
                                    Report(c, "polygon", docs.AddPolygon(ParseWhole(a[0]), points, true, layer), name);
                                });

const StepRegistration gGuide("guide", "guide PAGE X1 Y1 X2 Y2 [as NAME]  -- a guide line", [](StepContext& c, const Args& args) {
    Args a = args;
    const std::string name = TakeItemName(a);
    // The last four numbers are two points, not a position and a size. No layer is taken off here,
    // so adding one fails this count.
    RequireArgs(a, 5, 5, "guide PAGE X1 Y1 X2 Y2 [as NAME]");
    DOCS;
    Report(c, "guide",
           docs.AddGuide(ParseWhole(a[0]), PMPoint(ParseNumber(a[1]), ParseNumber(a[2])), PMPoint(ParseNumber(a[3]), ParseNumber(a[4]))), name);
});

const StepRegistration gFrame("text-frame",
                              "text-frame PAGE X Y W H TEXT [COLUMNS] [layer L] [as NAME]  -- a text frame with a new story",
                              [](StepContext& c, const Args& args) {
                                  Args a = args;
                                  const std::string name = TakeItemName(a);
                                  const std::string layer = TakeLayer(a);
                                  // Six values are the page, the box and the text; a seventh is
                                  // the number of columns, which is 1 when left out.
                                  RequireArgs(a, 6, 7, "text-frame PAGE X Y W H TEXT [COLUMNS] [layer L] [as NAME]");
                                  DOCS;
                                  const UID frame = docs.AddTextFrame(ParseWhole(a[0]), Box(a, 1), a[5], a.size() == 7 ? ParseWhole(a[6]) : 1, layer);
                                  Report(c, "text-frame", frame, name);
                                  // The story has a UID of its own, different from the frame's,
                                  // and it is printed on a second line so that a scenario can
                                  // check or use it.
                                  c.Print("story " + std::to_string(docs.StoryOf(frame).Get()));
                              });

const StepRegistration gIndexFrame("index-frame",
                                   "index-frame PAGE X Y W H [as NAME]  -- set the front document's index in a new text frame: a "
                                   "paragraph per topic with its page numbers, subtopics indented",
                                   [](StepContext& c, const Args& args) {
                                       Args a = args;
                                       const std::string name = TakeItemName(a);
                                       RequireArgs(a, 5, 5, "index-frame PAGE X Y W H [as NAME]");
                                       // The text is collected before the new frame is added, so
                                       // the frame and its story cannot appear in what they are
                                       // made from.
                                       std::string text = host::driver::IndexStoryText(c.driver);
                                       text.pop_back();  // the frame's story ends in its own return
                                       DOCS;
                                       const UID frame = docs.AddTextFrame(ParseWhole(a[0]), Box(a, 1), text);
                                       Report(c, "index-frame", frame, name);
                                       std::size_t characters = 0;
                                       // Counts code points by skipping UTF-8 continuation bytes,
                                       // whose top two bits are 10: the two bytes C3 A9 of an
                                       // accented e count as one. The text is read back from the
                                       // document, so the number describes the story as stored.
                                       for (unsigned char byte : docs.Text(docs.StoryOf(frame))) characters += (byte & 0xC0) != 0x80;
                                       c.Print("story " + std::to_string(docs.StoryOf(frame).Get()) + ", " + std::to_string(characters) +
                                               " characters");
                                   });

const StepRegistration gDirection("text-direction", "text-direction FRAME vertical|horizontal  -- the direction of the frame's story",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 2, 2, "text-direction FRAME vertical|horizontal");
                                      // Without this check a misspelt word would pass for
                                      // horizontal, because the call below compares with
                                      // "vertical" alone.
                                      if (a[1] != "vertical" && a[1] != "horizontal") {
                                          throw ScenarioError("write vertical or horizontal, not \"" + a[1] + "\"");
                                      }
                                      DOCS;
                                      // The direction belongs to the story, so frames threaded to
                                      // this one are affected as well.
                                      docs.SetVertical(Item(a[0]), a[1] == "vertical");
                                      c.Print("story of " + a[0] + " " + a[1]);
                                  });

const StepRegistration gLink("link", "link FRAME NEXT  -- thread NEXT after the last frame of FRAME's story",
                             [](StepContext& c, const Args& a) {
                                 RequireArgs(a, 2, 2, "link FRAME NEXT");
                                 DOCS;
                                 docs.Link(Item(a[0]), Item(a[1]));
                                 // The story is looked up again after the linking, so the line
                                 // shows the one the first frame now belongs to.
                                 c.Print("linked story " + std::to_string(docs.StoryOf(Item(a[0])).Get()));
                             });

const StepRegistration gGroup("group", "group ITEM... [as NAME]  -- group items of one parent", [](StepContext& c, const Args& args) {
    Args a = args;
    const std::string name = TakeItemName(a);
    // There is no upper limit on the items, so the count is checked by hand rather than through
    // RequireArgs.
    if (a.empty()) throw ScenarioError("usage: group ITEM... [as NAME]");
    std::vector<UID> items;
    // The arguments are resolved before the document is touched, so an unknown name in the middle
    // of the list leaves nothing half grouped.
    for (const auto& s : a) items.push_back(Item(s));
    DOCS;
    Report(c, "group", docs.Group(items), name);
});

const StepRegistration gFill("fill", "fill ITEM COLOR  -- fill colour (#RRGGBB or none)", [](StepContext& c, const Args& a) {
    RequireArgs(a, 2, 2, "fill ITEM COLOR");
    DOCS;
    // The colour is passed on as text; this step does not check its form.
    docs.SetFill(Item(a[0]), a[1]);
    c.Print("fill " + a[1]);
});

const StepRegistration gStroke("stroke", "stroke ITEM COLOR WEIGHT  -- stroke colour and weight", [](StepContext& c, const Args& a) {
    RequireArgs(a, 3, 3, "stroke ITEM COLOR WEIGHT");
    DOCS;
    // The weight is parsed here as a number, while the colour goes on as text.
    docs.SetStroke(Item(a[0]), a[1], ParseNumber(a[2]));
    c.Print("stroke " + a[1]);
});

const StepRegistration gName("name", "name ITEM TEXT  -- the item's name", [](StepContext& c, const Args& a) {
    RequireArgs(a, 2, 2, "name ITEM TEXT");
    DOCS;
    // Sets the name stored in the document. It does not make the item known as @NAME; that takes
    // "as NAME" on the step that reports the item.
    docs.SetName(Item(a[0]), a[1]);
    c.Print("named " + a[1]);
});

const StepRegistration gNewest("newest-item", "newest-item [as NAME]  -- the page item made last (as a tool just drew it)",
                               [](StepContext& c, const Args& args) {
                                   Args a = args;
                                   const std::string name = TakeItemName(a);
                                   RequireArgs(a, 0, 0, "newest-item [as NAME]");
                                   DOCS;
                                   // Gives a scenario a handle on an item that no step reported,
                                   // for instance one a plug-in made; with "as NAME" it can then
                                   // be used like the others.
                                   const UID item = docs.NewestItem();
                                   // An invalid UID is how a document without page items shows
                                   // itself; reporting it would record a name for nothing.
                                   if (!item.IsValid()) throw ScenarioError("the document has no page item");
                                   Report(c, "newest item", item, name);
                               });

const StepRegistration gLock("lock", "lock ITEM  -- lock the item's position", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "lock ITEM");
    DOCS;
    // This step passes true and so can only lock.
    docs.SetLocked(Item(a[0]), true);
    c.Print("locked");
});

const StepRegistration gSelect("select", "select ITEM... [key ITEM]  -- select page items", [](StepContext& c, const Args& args) {
    Args a = args;
    UID key;
    // The size is tested first because size() - 2 on a shorter list would wrap round to a huge
    // index. In "select @a @b key @a" the last two words are taken off and @a and @b remain.
    if (a.size() >= 2 && a[a.size() - 2] == "key") {
        key = Item(a.back());
        a.resize(a.size() - 2);
    }
    std::vector<UID> items;
    for (const auto& s : a) items.push_back(Item(s));
    DOCS;
    // The key item is passed apart from the list and is not added to it, so a scenario names it in
    // both places if it is to be selected too.
    docs.SelectItems(items, key);
    c.Print("selected " + std::to_string(items.size()) + " item(s)");
});

const StepRegistration gSelectText("select-text", "select-text FRAME START END  -- select text of the frame's story",
                                   [](StepContext& c, const Args& a) {
                                       RequireArgs(a, 3, 3, "select-text FRAME START END");
                                       DOCS;
                                       // The frame serves only to find its story; the two
                                       // positions are handed on as positions in that story.
                                       docs.SelectText(docs.StoryOf(Item(a[0])), ParseWhole(a[1]), ParseWhole(a[2]));
                                       c.Print("selected text " + a[1] + ".." + a[2]);
                                   });

const StepRegistration gSelectTable("select-table", "select-table OBJECT  -- a table selection", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "select-table OBJECT");
    DOCS;
    // The argument is resolved like a page item, as @NAME or a UID.
    docs.SelectTable(Item(a[0]));
    c.Print("selected table");
});

const StepRegistration gDeselect("deselect", "deselect  -- select nothing", [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "deselect");
    DOCS;
    docs.Deselect();
    c.Print("deselected");
});

const StepRegistration gText("text", "text FRAME  -- the text of the frame's story", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "text FRAME");
    DOCS;
    // The text is that of the whole story, including what runs on into frames linked to this one.
    c.Print("text \"" + Visible(docs.Text(docs.StoryOf(Item(a[0])))) + "\"");
});

const StepRegistration gDump("dump", "dump [FILE]  -- the canonical dump (printed and written in the output folder, default dump.json)",
                             [](StepContext& c, const Args& a) {
                                 RequireArgs(a, 0, 1, "dump [FILE]");
                                 DOCS;
                                 const std::string text = docs.Dump();
                                 // The path is checked before anything is written, so a name that
                                 // leads outside the output folder ends the step with no file
                                 // made.
                                 const auto file = c.Output(a.empty() ? "dump.json" : a[0]);
                                 host::driver::WriteUserFile(file, text);
                                 std::istringstream lines(text);
                                 // The dump is printed line by line because expectations search
                                 // single lines; one long string would match as a whole and the
                                 // log could not be read as easily.
                                 for (std::string line; std::getline(lines, line);) c.Print(line);
                             });

const StepRegistration gSave("save", "save FILE  -- save the front document (in the output folder)", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "save FILE");
    DOCS;
    // Output confines the file to the output folder, and load-document finds it there again under
    // the same relative name.
    docs.Save(c.Output(a[0]));
    c.Print("saved " + a[0]);
});

const StepRegistration gLoad("load-document", "load-document FILE  -- open a saved document (from the output folder, unless the path is absolute)",
                             [](StepContext& c, const Args& a) {
                                 RequireArgs(a, 1, 1, "load-document FILE");
                                 DOCS;
                                 // The names belong to the document that was in front and would
                                 // point at unrelated UIDs in the loaded one. They are gone even
                                 // when the loading fails.
                                 Names().clear();
                                 docs.Load(OutputFolderFile(c, a[0]));
                                 c.Print("loaded " + a[0]);
                             });

const StepRegistration gRender("render", "render FILE  -- an SVG picture of the front document in the output folder (items anchored in text drawn where their characters are composed)", [](StepContext& c, const Args& a) {
    RequireArgs(a, 1, 1, "render FILE");
    DOCS;
    const std::string svg = docs.RenderSvg();
    const auto file = c.Output(a[0]);
    host::driver::WriteUserFile(file, svg);
    std::size_t texts = 0, paths = 0, anchored = 0;
    // The items are counted by searching the finished picture for their opening markup, moving one
    // character past each hit so that it is not found twice. The three counts depend on the exact
    // spelling RenderSvg writes; if that changes, the searches here must change with it.
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) ++texts;
    for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    for (std::size_t at = svg.find("<g data-inline="); at != std::string::npos; at = svg.find("<g data-inline=", at + 1)) ++anchored;
    c.Print("rendered " + a[0] + ": " + std::to_string(paths) + " paths, " + std::to_string(texts) + " text lines, " +
            std::to_string(anchored) + " anchored items");
});

const StepRegistration gHistory("history", "history  -- the front document's undo log: the steps undo would take back, oldest first, and those redo would take again, next first; the sequences still open and whether the front document has unsaved changes",
                                [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "history");
    DOCS;
    // Undo steps are printed before redo steps and with different wording, so an expectation can
    // tell on which side of the log a step stands.
    for (const auto& name : docs.History()) c.Print("undo step \"" + name + "\"");
    for (const auto& name : docs.RedoHistory()) c.Print("redo step \"" + name + "\"");
    c.Print("open sequences " + std::to_string(docs.OpenSequences()));
    // Whether there are changes can be asked only of an open document, so this line is left out
    // when none is in front.
    if (docs.Front()) c.Print(docs.IsModified() ? "front document modified" : "front document unmodified");
});

const StepRegistration gUndo("undo", "undo  -- undo the front document's last step", [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "undo");
    DOCS;
    // Having nothing to undo is not an error: the step prints so and the scenario goes on, and an
    // expectation can check for either word.
    c.Print(docs.Undo() ? "undone" : "nothing to undo");
});

const StepRegistration gRedo("redo", "redo  -- take the front document's last undone step again", [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "redo");
    DOCS;
    // Works like undo: an empty redo list gives a line to check and does not stop the run.
    c.Print(docs.Redo() ? "redone" : "nothing to redo");
});

const StepRegistration gSequences("sequences", "sequences  -- the sequence log: each command sequence ended, rolled back or aborted, and each undo and redo",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 0, 0, "sequences");
                                      DOCS;
                                      const auto log = docs.SequenceLog();
                                      for (const auto& line : log) c.Print(line);
                                      // An empty log still prints a line, so that a scenario can
                                      // expect it.
                                      if (log.empty()) c.Print("no sequences");
                                  });

}  // namespace

// Reads an item argument in one of two forms: "@box" is looked up among the recorded names, and
// "230" is taken as the UID itself. Whether an item with that UID exists in the front document is
// not checked here.
UID ResolveItem(const std::string& text)
{
    if (!text.empty() && text[0] == '@') {
        // Names are recorded without the @, so it is cut off for the lookup; the error message
        // keeps it, as the scenario wrote it.
        auto it = ItemNames().find(text.substr(1));
        if (it == ItemNames().end()) throw ScenarioError("no item is named " + text);
        return it->second;
    }
    // The lower limit of 1 refuses 0 as a UID.
    return UID(static_cast<uint32>(ParseAtLeast(text, 1, "UID")));
}

}  // namespace host::runner
