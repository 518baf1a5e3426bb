#pragma once
#include "host/base/PMRect.h"
#include "host/core/CPMUnknown.h"
#include "host/ui/UIIDs.h"

class IGraphicsPort;
class IPMStream;

// A widget's view (interface 1537): its ID, frame (in its parent's coordinates), enabled and visible state.
class IControlView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICONTROLVIEW;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(const WidgetID& id) = 0;

    virtual void Enable(bool16 enable = kTrue, bool16 invalidate = kTrue) = 0;
    virtual void Disable(bool16 invalidate = kTrue) = 0;
    virtual bool16 IsEnabled() const = 0;
    virtual void Show(bool16 doShow = kTrue) = 0;
    virtual void Hide() = 0;
    virtual bool16 IsVisible() const = 0;

    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) = 0;
    // Moves the frame's top-left corner to `where`, keeping its size.
    virtual void MoveTo(const PMPoint& where, bool16 invalidate = kTrue) = 0;
    // The point of this view's content in the coordinates of the window that holds it.
    virtual PMPoint ContentToWindowTransform(const PMPoint& point) const = 0;

    // Asks for a redraw; the host counts the requests.
    virtual void Invalidate() = 0;
    virtual int32 GetInvalidateCount() const = 0;
    // Paints the view into a port; plain widgets paint nothing of their own.
    virtual void Draw(IGraphicsPort* port) = 0;

    // The boss of the widget holding this one (not counted), null for a window.
    virtual IPMUnknown* GetParentBoss() const = 0;
    virtual void SetParentBoss(IPMUnknown* parent) = 0;
};

// The host's control view; custom views (DVControlView) derive from it.
class CControlView : public CPMUnknown<IControlView> {
public:
    explicit CControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {}
    virtual ~CControlView() = default;

    WidgetID GetWidgetID() const override { return fWidgetID; }
    void SetWidgetID(const WidgetID& id) override { fWidgetID = id; }
    void Enable(bool16 enable = kTrue, bool16 invalidate = kTrue) override;
    void Disable(bool16 invalidate = kTrue) override;
    bool16 IsEnabled() const override { return fEnabled; }
    void Show(bool16 doShow = kTrue) override { fVisible = doShow; }
    void Hide() override { fVisible = kFalse; }
    bool16 IsVisible() const override { return fVisible; }
    PMRect GetFrame() const override { return fFrame; }
    void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) override;
    void MoveTo(const PMPoint& where, bool16 invalidate = kTrue) override;
    PMPoint ContentToWindowTransform(const PMPoint& point) const override;
    void Invalidate() override { ++fInvalidations; }
    int32 GetInvalidateCount() const override { return fInvalidations; }
    void Draw(IGraphicsPort*) override {}
    IPMUnknown* GetParentBoss() const override { return fParent; }
    void SetParentBoss(IPMUnknown* parent) override { fParent = parent; }

    // Streams the view's ID and frame (persistent views register it as their read/write callback).
    void ReadWrite(IPMStream* stream, ImplementationID prop);

private:
    WidgetID fWidgetID;
    PMRect fFrame;
    bool16 fEnabled = kTrue;
    bool16 fVisible = kTrue;
    int32 fInvalidations = 0;
    IPMUnknown* fParent = nullptr;
};

// A view that paints itself: plug-ins derive from it and override Draw.
class DVControlView : public CControlView {
public:
    using CControlView::CControlView;
};
using DVHostedWidgetView = CControlView;
