#include "Styles.h"
#include "FrontDocument.h"

#include "document/HostCommands.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;
using host::styles::Status;
using host::doc::Record;

namespace {

// Runs a change as one command; throws the change's message when it fails (the command left nothing).
void Change(ClassID cls, const char* name, const std::function<Status(Document&)>& change)
{
    Document& doc = FrontDocument();
    std::string message;
    const ErrorCode result = host::doc::ProcessHostCommand(cls, name, [&](ICommand&) {
        const Status s = change(doc);
        message = s.message;
        return s.code;
    });
    if (result != kSuccess) throw HostDocError(message.empty() ? std::string(name) + " failed" : message);
}

ClassID Attribute(const std::string& name)
{
    const auto cls = host::styles::AttributeClassByName(name);
    if (!cls || host::styles::AttributeType(*cls) == host::styles::AttrType::kNone) {
        throw HostDocError("\"" + name + "\" is no text attribute");
    }
    return *cls;
}

host::styles::AttrValue Value(ClassID cls, const std::string& text)
{
    auto value = host::styles::ParseValue(cls, text == "yes" ? "1" : text == "no" ? "0" : text);
    if (!value) throw HostDocError("\"" + text + "\" is no value of " + host::styles::AttributeName(cls));
    return *value;
}

UID Named(const Document& doc, StyleKind kind, const std::string& name, bool group)
{
    if (name.empty()) return kInvalidUID;
    const UID uid = group ? host::styles::FindGroup(doc, kind, name) : host::styles::FindStyle(doc, kind, name);
    if (!uid.IsValid()) {
        throw HostDocError(std::string("there is no ") + host::styles::KindName(kind) + (group ? " style group \"" : " style \"") + name + "\"");
    }
    return uid;
}

ClassID StrandFor(bool paragraph) { return paragraph ? kParaAttrStrandBoss : kCharAttrStrandBoss; }

}  // namespace

UID Styles::Create(StyleKind kind, const std::string& name, const std::string& basedOn, const std::string& group)
{
    const Document& doc = FrontDocument();
    const UID base = Named(doc, kind, basedOn, false);
    const UID parent = Named(doc, kind, group, true);
    UID made;
    Change(kCreateStyleCmdBoss, "New Style", [&](Document& d) { return host::styles::CreateStyle(d, kind, name, base, parent, &made); });
    return made;
}

UID Styles::CreateGroup(StyleKind kind, const std::string& name, const std::string& parent)
{
    const UID p = Named(FrontDocument(), kind, parent, true);
    UID made;
    Change(kCreateStyleCmdBoss, "New Style Group", [&](Document& d) { return host::styles::CreateGroup(d, kind, name, p, &made); });
    return made;
}

UID Styles::Find(StyleKind kind, const std::string& name) const { return Named(FrontDocument(), kind, name, false); }

UID Styles::Root(StyleKind kind) const { return host::styles::RootStyle(FrontDocument(), kind); }

void Styles::SetBasedOn(UID style, UID basedOn)
{
    Change(kEditStyleCmdBoss, "Edit Style", [&](Document& d) { return host::styles::SetBasedOn(d, style, basedOn); });
}

void Styles::SetAttribute(UID style, const std::string& attribute, const std::string& value)
{
    const ClassID cls = Attribute(attribute);
    const auto typed = Value(cls, value);
    Change(kEditStyleCmdBoss, "Edit Style", [&](Document& d) { return host::styles::SetStyleAttribute(d, style, cls, typed); });
}

void Styles::RemoveAttribute(UID style, const std::string& attribute)
{
    const ClassID cls = Attribute(attribute);
    Change(kEditStyleCmdBoss, "Edit Style", [&](Document& d) { return host::styles::RemoveStyleAttribute(d, style, cls); });
}

void Styles::Apply(UID story, int32 start, int32 end, UID style, bool clearOverrides)
{
    const Document& doc = FrontDocument();
    const Record* r = doc.Get(style);
    const auto kind = r && r->kind == host::doc::Kind::Style ? host::styles::KindOfStyleClass(r->cls) : std::nullopt;
    if (!kind || (*kind != kParagraphStyle && *kind != kCharacterStyle)) {
        throw HostDocError("object " + std::to_string(style.Get()) + " is no paragraph or character style");
    }
    const ClassID strand = host::styles::StrandOf(*kind);
    Change(kApplyTextStyleCmdBoss, "Apply Style", [&](Document& d) -> Status {
        if (end < start) return Status::Error("the range ends before it starts");
        const ErrorCode code = d.ApplyStyle(story, start, end - start, style, strand, clearOverrides);
        return code == kSuccess ? Status{} : Status::Error("the style cannot be applied to " + std::to_string(start) + ".." + std::to_string(end), code);
    });
}

void Styles::SetLocal(UID story, int32 start, int32 end, const std::string& attribute, const std::string& value, bool paragraph)
{
    const ClassID cls = Attribute(attribute);
    const auto typed = Value(cls, value);
    Change(kApplyTextAttrCmdBoss, "Apply Attributes", [&](Document& d) {
        if (end < start) return Status::Error("the range ends before it starts");
        return host::styles::ApplyOverrides(d, story, start, end - start, StrandFor(paragraph), {{cls.Get(), typed}});
    });
}

void Styles::ClearLocal(UID story, int32 start, int32 end, const std::string& attribute, bool paragraph)
{
    std::vector<ClassID> classes;
    if (!attribute.empty()) classes.push_back(Attribute(attribute));
    Change(kClearTextAttrCmdBoss, "Clear Attributes", [&](Document& d) {
        if (end < start) return Status::Error("the range ends before it starts");
        return host::styles::ClearOverrides(d, story, start, end - start, StrandFor(paragraph), classes);
    });
}

std::string Styles::Effective(UID story, int32 index, const std::string& attribute) const
{
    const Document& doc = FrontDocument();
    const Record* r = doc.Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is no story");
    if (index < 0 || index >= static_cast<int32>(r->Lists().text.size())) throw HostDocError("index " + std::to_string(index) + " is outside the story");
    const auto value = host::styles::TextValue(doc, *r, index, Attribute(attribute));
    return value ? host::styles::DescribeValue(*value) : std::string();
}

std::string Styles::StyleValue(UID style, const std::string& attribute) const
{
    const auto value = host::styles::StyleValue(FrontDocument(), style, Attribute(attribute));
    return value ? host::styles::DescribeValue(*value) : std::string();
}

UID Styles::StyleAt(UID story, int32 index, bool paragraph) const
{
    const Document& doc = FrontDocument();
    const Record* r = doc.Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is no story");
    return host::styles::StyleAt(doc, *r, StrandFor(paragraph), index);
}

UID Styles::CreateSwatch(const std::string& name, const std::string& colorSpace, const std::vector<double>& components,
                         const std::string& group)
{
    UID groupUID;
    if (!group.empty()) {
        for (UID u : FrontDocument().Root().Extra().swatches) {
            const Record* r = FrontDocument().Get(u);
            if (r && r->kind == host::doc::Kind::ColorGroup && r->name == group) groupUID = u;
        }
        if (!groupUID.IsValid()) throw HostDocError("there is no colour group \"" + group + "\"");
    }
    UID made;
    Change(kSwatchCmdBoss, "New Swatch", [&](Document& d) { return host::styles::CreateSwatch(d, name, colorSpace, components, groupUID, &made); });
    return made;
}

UID Styles::CreateTint(UID base, double percent)
{
    UID made;
    Change(kSwatchCmdBoss, "New Tint", [&](Document& d) { return host::styles::CreateTint(d, base, percent, &made); });
    return made;
}

UID Styles::CreateColorGroup(const std::string& name)
{
    UID made;
    Change(kSwatchCmdBoss, "New Color Group", [&](Document& d) { return host::styles::CreateColorGroup(d, name, &made); });
    return made;
}

UID Styles::FindSwatch(const std::string& name) const
{
    const UID uid = host::styles::FindSwatch(FrontDocument(), name);
    if (!uid.IsValid()) throw HostDocError("there is no swatch \"" + name + "\"");
    return uid;
}

void Styles::ApplyObjectStyle(const std::vector<UID>& items, UID style)
{
    Document& doc = FrontDocument();
    UIDList list(&doc);
    for (UID u : items) list.Append(u);
    Change(kApplyObjectStyleCmdBoss, "Apply Object Style", [&](Document& d) {
        return host::styles::ApplyObjectStyle(d, list, style, {kObjectStyleFill, kObjectStyleStroke, kObjectStyleStrokeWeight}, false);
    });
}

}  // namespace host::driver
