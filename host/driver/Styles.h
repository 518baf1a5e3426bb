#pragma once
// The driver's styles, text attributes and swatches, on the front document. Every change is one host
// command (so it is undone and rolled back like any other); bad input throws an error naming what is
// wrong and changes nothing. Attributes are named as people write them ("point-size", "ruby-string",
// "0x2E4D4C" for a plug-in's attribute class) and values as text ("14", "yes", a swatch UID as a number).
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/UIDRef.h"
#include "host/styles/IStyles.h"

namespace host::driver {

class Styles {
public:
    explicit Styles(Driver& driver) : fDriver(driver) {}

    // A style of the kind, based on the style named `basedOn` (the root style when empty), in the group
    // named `group` (the top of the hierarchy when empty).
    UID Create(StyleKind kind, const std::string& name, const std::string& basedOn = "", const std::string& group = "");
    UID CreateGroup(StyleKind kind, const std::string& name, const std::string& parent = "");
    UID Find(StyleKind kind, const std::string& name) const;  // throws when there is none
    UID Root(StyleKind kind) const;
    void SetBasedOn(UID style, UID basedOn);
    void SetAttribute(UID style, const std::string& attribute, const std::string& value);
    void RemoveAttribute(UID style, const std::string& attribute);

    // Applies a paragraph or character style to [start, end) of a story (paragraph styles: the paragraphs
    // touched), keeping or clearing the local overrides there.
    void Apply(UID story, int32 start, int32 end, UID style, bool clearOverrides);
    // Local overrides on the character strand (paragraph strand when `paragraph`).
    void SetLocal(UID story, int32 start, int32 end, const std::string& attribute, const std::string& value,
                  bool paragraph = false);
    // Takes out the local overrides of one attribute, or of all when `attribute` is empty.
    void ClearLocal(UID story, int32 start, int32 end, const std::string& attribute, bool paragraph = false);

    // The effective value at an index ("12", "\"text\"", "UID 5"); empty when nothing sets it.
    std::string Effective(UID story, int32 index, const std::string& attribute) const;
    // The value along the style's chain; empty when nothing sets it.
    std::string StyleValue(UID style, const std::string& attribute) const;
    // The style applied at an index of the paragraph (or character) strand.
    UID StyleAt(UID story, int32 index, bool paragraph) const;

    UID CreateSwatch(const std::string& name, const std::string& colorSpace, const std::vector<double>& components,
                     const std::string& group = "");
    UID CreateTint(UID base, double percent);
    UID CreateColorGroup(const std::string& name);
    UID FindSwatch(const std::string& name) const;
    // Applies an object style to page items (clearing their own fill, stroke and weight).
    void ApplyObjectStyle(const std::vector<UID>& items, UID style);

private:
    Driver& fDriver;
};

}  // namespace host::driver
