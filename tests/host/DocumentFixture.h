#pragma once
// A host with one open document: spread 1 with one page, spread 2 with two pages (300 × 400 points each).
#include <gtest/gtest.h>

#include "Documents.h"
#include "Styles.h"
#include "host/document/IDataBase.h"

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = docs.New("Test", 300, 400);
        docs.AddSpread(1);
        docs.AddSpread(2);
    }

    UIDRef Ref(UID uid) const { return UIDRef(db, uid); }

    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    host::driver::Styles styles{driver};
    IDataBase* db = nullptr;
};
