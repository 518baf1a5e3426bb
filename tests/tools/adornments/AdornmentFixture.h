#pragma once
// A host with both plug-ins loaded and one document (spread 1: page 1; spread 2: pages 2 and 3; 300 x 400
// points each); helpers that set the toolbox's adornment attributes on text and read what the host composes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Fonts.h"
#include "TextDrawing.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/ITextAdornments.h"
#include "host/document/ITextModel.h"
#include "common/ids/GalleywareID.h"
#include "tools/adornments/GlyphDialog.h"
#include "tests/host/DocumentFixture.h"

class AdornmentTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
        driver.LoadAll();
        DocumentFixture::SetUp();
    }
    void TearDown() override
    {
        docs.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }

    static std::string Hex(ClassID cls)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "0x%X", cls.Get());
        return buffer;
    }
    // A local override of an attribute on [start, end) of a story.
    void SetAttr(UID story, int32 start, int32 end, ClassID cls, const std::string& value)
    {
        styles.SetLocal(story, start, end, Hex(cls), value);
    }
    // The draw style the host composes for the character at `index` (one reference).
    InterfacePtr<IDrawingStyle> StyleAt(UID story, int32 index)
    {
        InterfacePtr<ITextParagraphs> paragraphs(Ref(story), UseDefaultIID());
        return InterfacePtr<IDrawingStyle>(static_cast<IDrawingStyle*>(paragraphs->QueryDrawingStyleAt(index)));
    }
    std::vector<std::string> Draw(UID frame) { return host::driver::DrawTextOfFrame(driver, frame); }
    // An item's bounds on the pasteboard.
    PMRect Bounds(UID item)
    {
        InterfacePtr<IGeometry> geometry(Ref(item), UseDefaultIID());
        return geometry ? geometry->GetPathBoundingBox(geometry->GetInnerToPasteboardMatrix()) : PMRect();
    }
};
