/*
 * Asks the user for a target file, then offers the front document to the export providers
 * registered with the host. Without a front document, or when the dialog is not confirmed, it ends
 * before any provider is looked up.
 */
#include "tools/frames/PdfExport.h"

#include "common/DocumentHelpers.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/ISelection.h"
#include "host/document/Utils.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/FileChoosers.h"
#include "host/base/IPMStream.h"
#include "host/ui/SelectableDialog.h"

void ExportDocumentPdf()
{
    auto* document = static_cast<IDocument*>(GetFrontDocument());
    if (!document) return;
    const PMString name = document->GetName();
    SDKFileSaveChooser chooser;
    chooser.AddFilter(kPDFFileTypeInfoID, PMString("pdf"), PMString("Adobe PDF(Last)"));
    chooser.SetTitle(PMString("PDF Export"));
    chooser.SetFilename(name);
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    const IDFile file = chooser.GetIDFile();
    PMString format("Adobe PDF");
    // Providers are asked for the format by this name, so it must stay the same text in every user
    // interface language.
    format.SetTranslatable(kFalse);
    Utils<ISelectionUtils> selectionUtils;
    // The selection may be null here; it is passed on as it is, both to the provider's check and
    // to the export.
    InterfacePtr<ISelectionManager> selection(selectionUtils ? selectionUtils->QueryActiveSelection() : nullptr);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IK2ServiceRegistry> registry(session, UseDefaultIID());
    if (!registry) return;
    for (int32 i = 0; i < registry->GetServiceProviderCount(kExportProviderService); ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kExportProviderService, i));
        InterfacePtr<IExportProvider> exporter(provider.get(), UseDefaultIID());
        if (!exporter || !exporter->CanExportThisFormat(document, selection.get(), format)) continue;
        exporter->ExportToFile(file, document, selection.get(), format, 2);
    }
}
