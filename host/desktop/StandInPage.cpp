/*
 * Builds the page with a heading, the details text and a back hint over an opaque background.
 * createScene wraps a page made by create in a scene of its own, and both return null on failure.
 * The player's details text can come from describePlayRecord, which needs no page.
 */
#include "StandInPage.h"

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using engine::Color4B;
using engine::Label;

StandInPage* StandInPage::create(const std::string& title, const std::string& details) {
    auto* page = new (std::nothrow) StandInPage();
    if (page && page->initWithText(title, details)) {
        page->autorelease();
        return page;
    }
    // Reached with a half-initialised page, which is still owned here because autorelease was not
    // called; deleting a null page does nothing.
    delete page;
    return nullptr;
}

engine::Scene* StandInPage::createScene(const std::string& title, const std::string& details) {
    engine::Scene* scene = engine::Scene::create();
    StandInPage* page = create(title, details);
    if (!scene || !page) return nullptr;
    scene->addChild(page);
    return scene;
}

bool StandInPage::initWithText(const std::string& title, const std::string& details) {
    if (!UILayer::init()) return false;
    mTitle = title;
    setName("StandInPage");
    // Order -1 keeps the background behind the labels, which are added at the default order.
    addChild(engine::LayerColor::create(Color4B(24, 28, 38, 255), 1920, 1080), -1);

    Label* heading = Label::createWithSystemFont(title, "", 56);
    heading->setTextColor(Color4B(249, 100, 66, 255));
    heading->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    heading->setPosition(engine::Vec2(960, 640));
    addChild(heading);

    Label* body = Label::createWithSystemFont(details, "", 32, engine::Size(1600, 300),
                                              engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    body->setTextColor(Color4B(220, 220, 220, 255));
    // Anchored at its top edge, so the 300-high box hangs down from 560 to 260 and stays clear of
    // the hint at 160.
    body->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    body->setPosition(engine::Vec2(960, 560));
    addChild(body);

    Label* hint = Label::createWithSystemFont("返回 (back) closes this page", "", 28);
    hint->setTextColor(Color4B(150, 150, 150, 255));
    hint->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hint->setPosition(engine::Vec2(960, 160));
    addChild(hint);
    return true;
}

std::string StandInPage::describePlayRecord(const HostPlayRecord& record) {
    // Five videos give "playlist: 5 videos, the first 2:" and two numbered lines; two videos give
    // both lines without the suffix.
    constexpr size_t kShownEntries = 2;  // what the page's text box holds
    std::string text = "title=" + record.title + "\nxstm=" + record.xstm + "\ncover=" + record.cover +
                       "\nisMini=" + std::to_string(record.isMini) + "  cate=" + record.cate + "\nplaylist: " +
                       std::to_string(record.shortList.size()) + " videos" +
                       (record.shortList.size() > kShownEntries ? ", the first " + std::to_string(kShownEntries) + ":" : "");
    for (size_t i = 0; i < record.shortList.size() && i < kShownEntries; ++i) {
        const HostPlayItem& item = record.shortList[i];
        text += "\n" + std::to_string(i + 1) + ". " + item.title + "  " + item.link;
    }
    return text;
}
