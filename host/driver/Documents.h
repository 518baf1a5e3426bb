#pragma once
// The driver's documents: build documents, frames, text and selections; save, load, dump, render; undo.
// Everything works on the front document; positions of items are given relative to a page's top-left
// corner (pages counted from 1 through the document), in points.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Driver.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"

class IDataBase;

namespace host::driver {

// Writes a file the user asked for (a dump, a rendering) the way the host writes every user file: beside its
// target and renamed over it once whole. Throws HostDocError naming the file and the reason.
void WriteUserFile(const std::filesystem::path& file, std::string_view bytes);

// The front document as it was when made (taken in constant time: the records are shared, not copied), to put
// back when what follows fails half-way, such as a step that ran out of memory.
class DocumentCheckpoint {
public:
    DocumentCheckpoint();
    ~DocumentCheckpoint();
    DocumentCheckpoint(const DocumentCheckpoint&) = delete;
    DocumentCheckpoint& operator=(const DocumentCheckpoint&) = delete;
    // Puts the document back when it is still open and changed; false when there was none to put back.
    bool Restore();

private:
    struct Taken;
    std::unique_ptr<Taken> fTaken;
};

class Documents {
public:
    explicit Documents(Driver& driver) : fDriver(driver) {}

    // A new front document without spreads, with one layer ("Layer 1").
    IDataBase* New(const std::string& name, double pageWidth = 612, double pageHeight = 792);
    IDataBase* Front() const;  // null when none is open
    void Close();
    int32 OpenCount() const;

    UID AddSpread(int32 pages);
    UID AddMasterSpread(const std::string& name, int32 pages);
    UID AddLayer(const std::string& name);
    void SetLayerVisible(const std::string& name, bool visible);

    // Items go on the page's spread, in `layer` (the first layer when empty).
    UID AddRectangle(int32 page, const PMRect& bounds, const std::string& layer = "");
    UID AddEllipse(int32 page, const PMRect& bounds, const std::string& layer = "");
    UID AddPolygon(int32 page, const std::vector<PMPoint>& points, bool closed = true, const std::string& layer = "");
    UID AddGuide(int32 page, const PMPoint& from, const PMPoint& to, const std::string& layer = "");
    // A text frame with a new story holding `utf8` (its final return added).
    UID AddTextFrame(int32 page, const PMRect& bounds, const std::string& utf8, int32 columns = 1, const std::string& layer = "");
    // Threads `next` after the last frame of `frame`'s story (next's text is appended).
    void Link(UID frame, UID next);
    // Anchors `item` on the U+FFFC at `at` of `story` through the host's anchor command; returns the item's new
    // parent (its inline or anchored wrapper).
    UID Anchor(UID story, int32 at, UID item);
    UID Group(const std::vector<UID>& items);
    void SetFill(UID item, const std::string& color);
    void SetStroke(UID item, const std::string& color, double weight);
    void SetName(UID item, const std::string& name);
    void SetLocked(UID item, bool locked);
    void SetKeyedInt16(UID item, int32 key, int16 value);
    // Sets the frame's story top to bottom (lines from right to left) or back to left to right.
    void SetVertical(UID frame, bool vertical);
    // The story of a text frame (or of a text container).
    UID StoryOf(UID frame) const;
    std::string Text(UID story) const;  // UTF-8
    // The path items (page items with a path, at any depth) made after `item`, oldest first: what the tools
    // drew since the scenario made `item`.
    std::vector<UID> PathItemsMadeAfter(UID item) const;
    // The page item on a spread layer that was made last (what a tool has just drawn); kInvalidUID for none.
    UID NewestItem() const;

    void SelectItems(const std::vector<UID>& items, UID keyObject = kInvalidUID);
    void SelectText(UID story, int32 start, int32 end);
    // All cells of a table, or the cells [topRow, bottomRow) × [leftCol, rightCol).
    void SelectTable(UID table);
    void SelectCells(UID table, int32 topRow, int32 leftCol, int32 bottomRow, int32 rightCol);
    void Deselect();
    void SetVisibleArea(const PMRect& area);

    // The canonical dump (pretty JSON, sorted keys).
    std::string Dump() const;
    void Save(const std::filesystem::path& file) const;
    // Loads a document file as the new front document; throws naming what is wrong (nothing opens then).
    IDataBase* Load(const std::filesystem::path& file);
    std::string RenderSvg() const;

    // Whether the front document has changes that were not saved (see IDataBase::IsModified).
    bool IsModified() const;

    // Brings an open document to the front (its window comes forward).
    void BringToFront(IDataBase* db);
    // The open document of that name that came to the front last; null for none.
    IDataBase* Named(const std::string& name) const;

    // The front document's undo history: the names of the steps Undo would take back, oldest first (none
    // without a document); its redo history: the steps Redo would take again, the next one first.
    std::vector<std::string> History() const;
    std::vector<std::string> RedoHistory() const;
    // Undo and redo in the front document; false when there is nothing to take (or a sequence is open).
    bool Undo();
    bool Redo();
    int32 OpenSequences() const;
    // Every sequence ended, rolled back or aborted and every undo and redo, in order ("ended \"Name\"",
    // "rolled back \"Name\" to its mark", "aborted \"Name\"", "undid \"Name\"", "redid \"Name\"");
    // ClearLogs empties it.
    std::vector<std::string> SequenceLog() const;

private:
    Driver& fDriver;
};

}  // namespace host::driver
