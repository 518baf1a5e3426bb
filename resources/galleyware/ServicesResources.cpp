// Resource declarations of the toolbox's services: the document responder, the update notice's tasks, the
// feedback form and its menu entry.
#include "host/core/HostIDs.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/responders/ResponderIDs.h"
#include "common/ids/GalleywareID.h"

namespace {

using namespace host::rsrc;

// Both bosses named here are extended rather than defined, hence addIns and not classes: each
// entry adds one interface to a class that already exists. The two entries use the same interface
// ID, which works because they sit on different bosses.
void DeclareUpdateNotice(ResourceTable& t)
{
    // The version check lives on the session beside the update-available flag; the "Update" cell's task on
    // the toolbox window.
    t.addIns.push_back({kSessionBoss, {{IID_IIDLETASK, kGLLWRIdleTaskImpl}}});
    t.addIns.push_back({kToolboxWindowBoss, {{IID_IIDLETASK, kGLLWRIdleTask2Impl}}});
}

void DeclareFeedbackForm(ResourceTable& t)
{
    // The class ID is repeated in the Dialog() call below, which is how the window gets this
    // controller and observer.
    t.classes.push_back({kFeedbackDialogBoss, kDialogBoss, "kFeedbackDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kFeedbackDialogControllerImpl},
                          {IID_IOBSERVER, kFeedbackDialogObserverImpl}}});
    // The action ID is the link between this entry and the menu entry below; changing one alone
    // leaves the menu item without its action.
    t.actions.push_back({kActionFeedbackForm, kGalleywareActionComponentBoss, "Send feedback..."});
    t.menus.push_back({kActionFeedbackForm, "Main:Galleyware", 7});
    t.views.push_back({kFeedbackDialogRsrcID,
                       Dialog(kFeedbackDialogBoss, kFeedbackDialogWidgetID, "Feedback", {0, 0, 360, 300},
                              {
                                  StaticText(kFeedbackLogWidgetID, "", {10, 10, 350, 190}),
                                  TextEdit(kFeedbackInputWidgetID, "", {10, 200, 350, 255}),
                                  Button(kFeedbackSendWidgetID, "Send", {190, 265, 270, 290}),
                                  Button(kCancelButtonWidgetID, "Close", {275, 265, 350, 290}),
                              })});
    // The keys repeat the English captions used above letter for letter, so a caption and its key
    // have to be changed together.
    t.stringTables.push_back(
        {"zh", {{"Send feedback...", "发送反馈..."}, {"Feedback", "反馈"}, {"Send", "发送"}, {"Close", "关闭"}}});
}

void DeclareResponder(ResourceTable& t)
{
    // kInvalidClass stands where the feedback dialog names kDialogBoss: this boss has no parent,
    // and its interfaces are just the three listed.
    t.classes.push_back({kResponderServiceBoss, kInvalidClass, "kResponderServiceBoss",
                         {{IID_IK2SERVICEPROVIDER, kHBQServiceProviderImpl},
                          {IID_IRESPONDER, kHBQDefaultResponderImpl},
                          {IID_IOBSERVER, kGlobleObserverImpl}}});
}

void DeclareServices(ResourceTable& t)
{
    DeclareResponder(t);
    DeclareUpdateNotice(t);
    DeclareFeedbackForm(t);
}

// Constructed during static initialisation with the address of DeclareServices; this pointer is
// the function's sole use, so removing the object drops all three groups of declarations.
const ResourceContribution gServices("2-services", &DeclareServices);

}  // namespace
