// Resource declarations of the reading dictionary.
#include "dictionary/GlossbankID.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/HostIDs.h"
#include "host/core/ICharacterFields.h"
#include "host/plugin/PlugIn.h"

namespace {
void DeclareGlossbank(host::rsrc::ResourceTable& table)
{
    table.pluginID = kGlossbankPluginID;
    table.pluginName = "Glossbank2020";
    // IGlossbankData on the session: the table is built when a client first asks for it. The same records, in
    // record order, are the session's character fields, which the host reads through IGlossbankData without
    // knowing the dictionary.
    table.addIns.push_back({kSessionBoss,
                            {{IID_IGLOSSBANKDATA, kRubydataImpl}, {IID_ICHARACTERFIELDS, kCharacterFieldsImpl}},
                            IID_IGLOSSBANKDATA,
                            {&ReadCharacterField<IGlossbankData, &IGlossbankData::GetPinyin>,
                             &ReadCharacterField<IGlossbankData, &IGlossbankData::GetPinyinCapitalized>,
                             &ReadCharacterField<IGlossbankData, &IGlossbankData::GetPinyinUpper>,
                             &ReadCharacterField<IGlossbankData, &IGlossbankData::GetZhuyin>,
                             &ReadCharacterField<IGlossbankData, &IGlossbankData::GetStrokeCount>,
                             &ReadCharacterField<IGlossbankData, &IGlossbankData::GetSortCode>}});
    table.classes.push_back({kGlossbankStartupBoss, kInvalidClass, "kGlossbankStartupBoss",
                             {{IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
                              {IID_ISTARTUPSHUTDOWN, kGlossbankStartShutImpl}}});
}
const host::rsrc::ResourceContribution gGlossbank("0-glossbank", &DeclareGlossbank);
}  // namespace
