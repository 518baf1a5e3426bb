#pragma once
// The table toolbox dialog's observer: it sets the dialog's defaults on every opening, keeps what the Excel
// import chose and listed, and dispatches every widget of the twelve pages.
#include "host/ui/SelectableDialog.h"
#include "tools/tables/ExcelImport.h"

class TableDialogObserver final : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
    ~TableDialogObserver() override;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy) override;

private:
    void Attachments(bool attach);
    ExcelImportState fExcel;
};

// The defaults of every opening: options, enabled widgets, filled style lists, pattern presets, an empty
// Excel status and import state.
void SetTableDialogDefaults(IPanelControlData* panel, ExcelImportState& excel);
