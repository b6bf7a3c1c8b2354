/*
 * Builds the tabbed scene in code and leads a click on a tab to its list. Registration stores a
 * factory; when the scene is made, the factory declares one custom segue per tab and gives the
 * controller a view loader, which lays out the container and the tab strip. A click then runs from
 * a button's "showTab:" action to the enclosing tab view, whose segue name picks the declared
 * segue. One table drives both the declarations and the views, so the names on the two sides
 * agree.
 */
#include "Desktop/Lists/VNTTabsControllerOSX.h"

#include <vector>

#include "appkit/Layer.h"
#include "appkit/Storyboard.h"
#include "Desktop/FileLinks/VNTFileLinksViewControllerOSX.h"
#include "Desktop/Lists/VNTFileLinksSegue.h"
#include "Desktop/Lists/VNTInboxSegue.h"
#include "Desktop/Lists/VNTMessagesViewControllerOSX.h"
#include "Desktop/Lists/VNTSentSegue.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTView.h"

void VNTTabsControllerOSX::setup() {
    VNTTabViewController::setup();
    // The buttons built in registerScene name this same string as their action, so the two must
    // change together.
    registerAction("showTab:", [this](const kit::Ref<kit::Object>& sender) { showTab(sender); });
}

void VNTTabsControllerOSX::showTab(const kit::Ref<kit::Object>& sender) {
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    // The sender is normally the button, so the search climbs to the tab view around it. A sender
    // that is no view, sits in no tab, or whose tab has an empty segue name is ignored.
    auto tab = view ? VantoraUtils::ancestorViewOrSelfWithClass<VNTTabView>(view) : nullptr;
    if (tab && !tab->segueName().empty()) {
        performSegueWithIdentifier(tab->segueName(), sender);
    }
}

void VNTTabsControllerOSX::registerScene(const std::string& bundleKey, const std::string& storyboardName,
                                         const std::string& showScene) {
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier,
                                   [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
                                       auto controller = kit::make<VNTTabsControllerOSX>(kit::fromInterfaceFile);
                                       // The order of the rows matters: the first becomes the
                                       // active tab, and they are laid out from left to right.
                                       // Each destination must be a scene registered in the same
                                       // storyboard, which the calls at the end of registerScene
                                       // see to.
                                       const struct {
                                           const char* title;
                                           const char* segue;
                                           kit::SegueFactory segueClass;
                                           const char* destination;
                                       } tabs[] = {
                                           {"My Files", kFileLinksSegue, kit::segueClass<VNTFileLinksSegue>(),
                                            VNTFileLinksViewControllerOSX::kSceneIdentifier},
                                           {"Inbox", kInboxSegue, kit::segueClass<VNTInboxSegue>(), kInboxScene},
                                           {"Sent", kSentSegue, kit::segueClass<VNTSentSegue>(), kSentScene},
                                       };
                                       for (const auto& tab : tabs) {
                                           kit::SegueDeclaration segue;
                                           segue.identifier = tab.segue;
                                           segue.segueClass = tab.segueClass;
                                           segue.destination = tab.destination;
                                           scene->declareSegue(std::move(segue));
                                       }
                                       // The table is captured by copy because the loader runs
                                       // after this factory call, whose local array is gone by
                                       // then.
                                       controller->setViewLoader([tabs](kit::ViewController& c) {
                                           auto& self = static_cast<VNTTabsControllerOSX&>(c);
                                           auto view = kit::make<VNTView>(kit::Rect{0, 0, 320, 440});
                                           auto container = kit::make<kit::View>(kit::Rect{0, 0, 320, 400});
                                           // The list takes the room the view gets; the tabs
                                           // stay along its top and share its width.
                                           container->setAutoresizingMask(kit::kViewWidthSizable |
                                                                          kit::kViewHeightSizable);
                                           view->addSubview(container);
                                           self.setContainerView(container);
                                           double x = 0;
                                           for (const auto& tab : tabs) {
                                               // Three tabs of 106 start at 0, 106 and 212 and end
                                               // at 318, two points short of the view's width of
                                               // 320. They sit at 400, where the container ends,
                                               // and fill the remaining 40 of the 440.
                                               auto tabView = kit::make<VNTTabView>(kit::Rect{x, 400, 106, 40});
                                               auto button = kit::Button::buttonWithTitle(
                                                   tab.title, self.shared_from_this(), "showTab:");
                                               button->setFrame({0, 4, 106, 32});
                                               // A tab is its title over a bar in the accent
                                               // colour that shows while it is selected.
                                               button->setBordered(false);
                                               button->setAlignment(kit::TextAlignment::Center);
                                               button->setAutoresizingMask(kit::kViewWidthSizable);
                                               auto selection = kit::make<kit::View>(kit::Rect{0, 0, 106, 3});
                                               // AppKit gives a view no layer until it asks for
                                               // one, so this must come before layer() is used.
                                               selection->setWantsLayer(true);
                                               selection->layer()->setBackgroundColor(
                                                   kit::Color::named("controlAccentColor"));
                                               selection->setAutoresizingMask(kit::kViewWidthSizable);
                                               // The flexible width and side margins let the tabs
                                               // grow together with the view, and the flexible
                                               // margin below keeps the strip at the top.
                                               tabView->setAutoresizingMask(kit::kViewMinXMargin | kit::kViewWidthSizable |
                                                                            kit::kViewMaxXMargin | kit::kViewMinYMargin);
                                               tabView->addSubview(button);
                                               tabView->addSubview(selection);
                                               tabView->setButton(button);
                                               tabView->setSelection(selection);
                                               tabView->setSegueName(tab.segue);
                                               view->addSubview(tabView);
                                               // True only on the first pass, as x grows by 106
                                               // after each tab. It records My Files as the active
                                               // tab.
                                               if (x == 0) {
                                                   self.setFileLinks(button);
                                                   self.setSelectionView(selection);
                                                   self.setActiveTab(tabView);
                                               }
                                               x += 106;
                                           }
                                           return view;
                                       });
                                       return controller;
                                   });
    VNTFileLinksViewControllerOSX::registerScene(bundleKey, storyboardName);
    // Both message scenes come from one class under two identifiers; the inbox and sent segues
    // decide which list each one loads.
    VNTMessagesViewControllerOSX::registerScene(bundleKey, storyboardName, kInboxScene, showScene);
    VNTMessagesViewControllerOSX::registerScene(bundleKey, storyboardName, kSentScene, showScene);
}
