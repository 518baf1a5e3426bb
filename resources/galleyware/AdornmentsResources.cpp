// Resource declarations of the glyph and stroke-order adornments: one attribute boss per attribute (the
// host's attribute base of its value type, its report and, for the on/off attributes, its text adornment)
// and the two adornment data bosses.
#include "host/core/IGenericData.h"
#include "host/document/ITextAdornments.h"
#include "host/plugin/PlugIn.h"
#include "host/styles/IAttrReport.h"
#include "host/styles/StyleIDs.h"
#include "plugin/GalleywareID.h"
#include "tools/adornments/AdornmentAttributes.h"

namespace {

ClassID AttributeBase(AttrValueKind kind)
{
    switch (kind) {
    case AttrValueKind::kBool: return kBoolTextAttrBoss;
    case AttrValueKind::kReal: return kRealTextAttrBoss;
    case AttrValueKind::kString: return kStringTextAttrBoss;
    case AttrValueKind::kUID: return kUIDTextAttrBoss;
    }
    return kInvalidClass;
}

void DeclareAdornments(host::rsrc::ResourceTable& table)
{
    for (const AdornmentAttribute& a : kAdornmentAttributes) {
        host::rsrc::ClassDef boss{a.attribute, AttributeBase(a.kind), a.name, {{IID_IATTRREPORT, a.report}}};
        if (a.adornment.IsValid()) boss.interfaces.push_back({IID_ITEXTADORNMENT, a.adornment});
        table.classes.push_back(std::move(boss));
    }
    table.classes.push_back({kGlyAdornmentDataBoss, kInvalidClass, "kGlyAdornmentDataBoss",
                             {{IID_ITEXTADORNMENTDATA, kGlyAdornmentDataImpl},
                              {IID_GLYABC, kBoolValueDataImpl},
                              {IID_GLYFONTUID1, kStringValueDataImpl},
                              {IID_GLYFONTUID2, kStringValueDataImpl},
                              {IID_GLYFONTUID3, kStringValueDataImpl},
                              {IID_GLYSTRING1, kStringValueDataImpl},
                              {IID_GLYSTRING2, kStringValueDataImpl},
                              {IID_GLYSTRING3, kStringValueDataImpl},
                              {IID_GLYSAMESIZE, kBoolValueDataImpl},
                              {IID_GLYFONTSIZE, kRealValueDataImpl},
                              {IID_GLYXSCAL, kRealValueDataImpl},
                              {IID_GLYYSCAL, kRealValueDataImpl},
                              {IID_GLYXOFFSET, kRealValueDataImpl},
                              {IID_GLYYOFFSET, kRealValueDataImpl},
                              {IID_GLYRORATION, kRealValueDataImpl},
                              {IID_GLYSKEW, kRealValueDataImpl},
                              {IID_GLYCOLORUID, kUIDValueDataImpl},
                              {IID_GLYTINT, kRealValueDataImpl},
                              {IID_GLYFONTSTYLE1, kStringValueDataImpl},
                              {IID_GLYFONTSTYLE2, kStringValueDataImpl},
                              {IID_GLYFONTSTYLE3, kStringValueDataImpl}}});
    table.classes.push_back({kStrokesAdornmentDataBoss, kInvalidClass, "kStrokesAdornmentDataBoss",
                             {{IID_ITEXTADORNMENTDATA, kstrokesAdornmentDataImpl},
                              {IID_IUIDDATA, kUIDValueDataImpl},
                              {IID_ISTRINGVALUEDATA, kStringValueDataImpl},
                              {IID_IREALVALUEDATA, kRealValueDataImpl}}});
}

const host::rsrc::ResourceContribution gAdornments("4-adornments", &DeclareAdornments);

}  // namespace
