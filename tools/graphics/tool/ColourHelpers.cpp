#include "tools/graphics/tool/ColourHelpers.h"

#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IProcessColorUtils.h"
#include "host/document/Utils.h"

namespace {

// The front document's workspace; invalid without a front document.
UIDRef FrontWorkspace()
{
    InterfacePtr<IDocument> doc(GetFrontDocument(), UseDefaultIID());
    return doc ? doc->GetDocWorkSpace() : UIDRef::gNull;
}

}  // namespace

UIDRef FindOrCreateColourGroup(const PMString& name)
{
    const UIDRef workspace = FrontWorkspace();
    Utils<IProcessColorUtils> colours;
    if (!workspace.IsValid() || !colours) return UIDRef::gNull;
    const UID found = colours->FindColorGroup(workspace, name);
    if (found.IsValid()) return UIDRef(workspace.GetDataBase(), found);
    UID made;
    if (colours->NewColorGroup(workspace, name, &made) != kSuccess) return UIDRef::gNull;
    return UIDRef(workspace.GetDataBase(), made);
}

int32 FindOrCreateProcessSwatch(const PMReal& cyan, const PMReal& magenta, const PMReal& yellow, const PMReal& black,
                                const PMString& name, UID* swatch, const UIDRef& group)
{
    const UIDRef workspace = FrontWorkspace();
    Utils<IProcessColorUtils> colours;
    if (!workspace.IsValid() || !colours) return 1;
    const K2Vector<PMReal> components{cyan / 100.0, magenta / 100.0, yellow / 100.0, black / 100.0};
    const PMString swatchName = name.empty() ? colours->MakeProcessColorName(components) : name;
    const UID found = colours->FindSwatch(workspace, swatchName);
    if (found.IsValid()) {
        // A swatch found by its name is reused where it is.
        if (swatch) *swatch = found;
        return 0;
    }
    const UID inGroup = group.IsValid() && group.GetDataBase() == workspace.GetDataBase() ? group.GetUID() : kInvalidUID;
    UID made;
    if (colours->NewProcessSwatch(workspace, swatchName, components, inGroup, &made) != kSuccess) return 1;
    if (swatch) *swatch = made;
    // Then the new-swatch notice over the swatch list's workspace and the new swatch, whose result is ours.
    InterfacePtr<ICommand> notice(CmdUtils::CreateCommand(kNewSwatchNoticeCmdBoss));
    InterfacePtr<IUIDData> target(notice.get(), UseDefaultIID());
    if (!notice || !target) return 1;
    target->Set(workspace);
    notice->SetItemList(UIDList(UIDRef(workspace.GetDataBase(), made)));
    return CmdUtils::ProcessCommand(notice.get());
}

int32 ApplySwatchToItem(const UIDRef& item, UID swatch)
{
    if (!swatch.IsValid()) return 0;
    Utils<IProcessColorUtils> colours;
    if (!colours) return 1;
    return colours->ApplyFillSwatch(UIDList(item), swatch) == kSuccess ? 0 : 1;
}

int32 ApplySwatchToItems(const UIDList& items, UID swatch)
{
    for (UID item : items) {
        if (const int32 result = ApplySwatchToItem(UIDRef(items.GetDataBase(), item), swatch); result != 0) return result;
    }
    return 0;
}
