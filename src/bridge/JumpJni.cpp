/*
 * Opens host screens through HostBridge. Plain activities and the upgrade are requested at once on
 * the calling thread, while a play hand-off is queued for the main thread and converted into plain
 * host structures there.
 */
#include "bridge/JumpJni.h"

#include "bridge/HostBridge.h"
#include "bridge/NativePlayInfo.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"

void JumpJni::jumpActivity(const std::string& activityName, const std::string& arguments) {
    if (HostBridge::getInstance()->startActivity(activityName, arguments)) {
        engine::log("function jumpActivity() was called");
    }
}

namespace {

HostPlayRecord toHostRecord(const NativePlayInfo& info) {
    HostPlayRecord record;
    record.cate = info.cate;
    record.title = info.title;
    record.isMini = info.isMini;
    record.xstm = info.xstm;
    record.xstmExt = info.xstmExt;
    record.cover = info.cover;
    record.shortList.reserve(info.shortList.size());
    for (const VideoList* entry : info.shortList) {
        // Null entries are dropped, so the host's list can be shorter than the source: three
        // entries with one null give two.
        if (!entry) continue;
        record.shortList.push_back(
            {entry->getTitle(), entry->getXstmExt(), entry->getCover(), entry->getLink(), entry->getDuration()});
    }
    return record;
}

}  // namespace

void JumpJni::jumpPlayActivity(NativePlayInfo* info) {
    if (!info) return;
    // The conversion runs inside the task, so changes made to info between this call and the task
    // still reach the host.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([info = engine::RefPtr<NativePlayInfo>(info)] {
        if (HostBridge::getInstance()->startPlayActivity(toHostRecord(*info))) {
            engine::log("function jumpActivity() was called");
        }
    });
}

void JumpJni::startUpgrade() { HostBridge::getInstance()->startUpgrade(); }
