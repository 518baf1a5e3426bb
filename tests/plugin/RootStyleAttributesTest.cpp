// The attributes the responder makes sure of in a document's root paragraph style: the class list, and
// adding a missing attribute with its default value, against a host started by the driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "Documents.h"
#include "Driver.h"
#include "Styles.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/styles/IStyles.h"
#include "host/styles/StyleIDs.h"
#include "common/ids/GalleywareID.h"
#include "plugin/RootStyleAttributes.h"

namespace {

namespace d = host::driver;

TEST(RootStyleAttributes, FortySevenClassesWithoutTheForegroundStrokeOrderOnes)
{
    const auto& classes = kRootStyleAttributeClasses;
    std::vector<uint32> offsets;
    for (ClassID c : classes) offsets.push_back(c.Get() - kGalleywarePrefix);
    const std::vector<uint32> first{0x3A, 0x3E, 0x48, 0x3F, 0x45};
    EXPECT_EQ(std::vector<uint32>(offsets.begin(), offsets.begin() + 5), first);
    for (std::size_t i = 5; i < offsets.size(); ++i) EXPECT_EQ(offsets[i], 0x4C + (i - 5)) << i;  // 0x4C..0x75
    for (uint32 foregroundStroke : {0x42u, 0x43u, 0x44u, 0x49u}) {
        EXPECT_EQ(std::count(offsets.begin(), offsets.end(), foregroundStroke), 0) << std::hex << foregroundStroke;
    }
}

TEST(RootStyleAttributes, AddsAMissingAttributeWithItsDefaultOnceAndNothingElse)
{
    d::Driver driver;
    d::Documents documents(driver);
    d::Styles styles(driver);
    IDataBase* db = documents.New("book");
    InterfacePtr<IPMUnknown> document(db->Instantiate(db->GetRootUID(), IID_IUNKNOWN));
    const UID root = styles.Root(kParagraphStyle);

    // Present already: nothing happens.
    const std::string before = documents.Dump();
    EnsureRootStyleAttributeOfDocument(kTextAttrPointSizeBoss, document.get(), kParaStyleGroupIID);
    EXPECT_EQ(documents.Dump(), before);
    // A class that is not installed: nothing happens.
    EnsureRootStyleAttributeOfDocument(ClassID(kGalleywarePrefix + 0x3A), document.get(), kParaStyleGroupIID);
    EXPECT_EQ(documents.Dump(), before);
    EXPECT_TRUE(documents.History().empty());

    // Missing: added with the class's default, once.
    EXPECT_EQ(styles.StyleValue(root, "font-family"), "");
    EnsureRootStyleAttributeOfDocument(kTextAttrFontFamilyBoss, document.get(), kParaStyleGroupIID);
    EXPECT_NE(styles.StyleValue(root, "font-family"), "");
    const std::string after = documents.Dump();
    EnsureRootStyleAttributeOfDocument(kTextAttrFontFamilyBoss, document.get(), kParaStyleGroupIID);
    EXPECT_EQ(documents.Dump(), after);

    // Only the paragraph root style: the character root style is left alone.
    EXPECT_EQ(styles.StyleValue(styles.Root(kCharacterStyle), "font-family"), "");
    EnsureRootStyleAttributeOfDocument(kTextAttrFontFamilyBoss, nullptr, kParaStyleGroupIID);  // no document
    EXPECT_EQ(documents.Dump(), after);
}

}  // namespace
