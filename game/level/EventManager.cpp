#include "game/level/EventManager.h"

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/level/EventBlock.h"
#include "game/level/EventFile.h"
#include "game/level/LevelText.h"
#include "platform/Platform.h"

namespace {

// Reads "n i1 .. in" into a list; stops early at the end of the data or at a word that is no number,
// so a huge count in a broken file costs nothing.
void readIndexList(Quorvan::TextReader& reader, std::vector<int>* out) {
    int count = 0;
    if (!levelText::readInt(reader, count)) return;
    for (int i = 0; i < count; ++i) {
        int index = 0;
        if (!levelText::readListInt(reader, index)) return;
        if (out) out->push_back(index);
    }
}

}  // namespace

EventManager::~EventManager() {
    for (Event* event : events) delete event;
}

void EventManager::load(const std::string& levelName) {
    std::FILE* file = Platform::openDataFile("data/levels/" + levelName + ".event", "rb");
    if (file) {
        std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(file));
        source_ = "data/levels/" + levelName + ".event";
        parseBlock(reader.get(), "root");
    }
    for (size_t i = 0; i < events.size(); ++i) events[i]->index = static_cast<int>(i);
    start();
}

void EventManager::loadText(const std::string& text) {
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::fromText(text));
    source_ = "text";
    parseBlock(reader.get(), "root");
    for (size_t i = 0; i < events.size(); ++i) events[i]->index = static_cast<int>(i);
    start();
}

void EventManager::parseBlock(Quorvan::TextReader* reader, const std::string& /*blockName*/) {
    if (!reader) return;
    // Every block is read alike, so the nesting is kept as a depth instead of a recursive call per
    // block: the same events in the same order, and no file can nest deep enough to exhaust the stack.
    int depth = 1;
    std::string token;
    while (depth > 0 && levelText::readWord(*reader, token)) {
        if (token.empty()) continue;  // a word that starts with a NUL byte matches nothing
        if (token.back() == '}') {
            --depth;
            continue;
        }
        const bool opensBlock = token.back() == '{';
        if (opensBlock) token.pop_back();

        if (isEventBlockName(token)) {
            EventBlock block;
            block.name = token;
            readEventFields(*reader, block);
            addEvent(createEvent(block));
            ++depth;
            continue;
        }

        Event* last = events.empty() ? nullptr : events.back();
        if (token == "StartupTriggers") {
            readIndexList(*reader, &startupTriggers);
        } else if (token == "triggers" || token == "param") {
            if (!last) Quorvan::logLine("event file: " + token + " before the first event ignored");
            if (token == "triggers") {
                readIndexList(*reader, last ? &last->triggers : nullptr);
            } else {
                EventParam param;
                bool complete =
                    levelText::readInt(*reader, param.key) && levelText::readFloat(*reader, param.value);
                if (complete && last) last->params.push_back(param);
            }
        } else if (token == "offset") {
            float ignored = 0;
            for (int i = 0; i < 3; ++i)
                if (!levelText::readFloat(*reader, ignored)) break;
        } else if (!token.empty()) {
            // Any other word is skipped, and told: a misspelt block or field would otherwise vanish
            // without a trace.
            ++unknownWords;
            Quorvan::logLine("event file " + source_ + ": unknown word " + token + (opensBlock ? "{" : ""));
        }
        // A lone "{" (the file's own opening one) is no word of its own.
    }
}

void EventManager::start() {
    for (Event* event : events) event->onLevelStart();
    fireAll(startupTriggers);
}

void EventManager::update() {
    Quorvan::Timer* timer = Quorvan::TimerManager::instance()->getTimer("game");
    float time = timer ? static_cast<float>(timer->total) : 0.0f;
    float dt = timer ? timer->dt : 0.0f;
    for (Event* event : events)
        if (event->active && event->updatable) event->update(time, dt);
}

void EventManager::notifySpawnDone(int eventIndex) {
    if (Event* event = getEvent(eventIndex)) event->onSpawnDone();
}

void EventManager::resetAll() {
    for (Event* event : events) event->reset();
}

void EventManager::addEvent(Event* event) {
    if (!event) return;
    event->index = static_cast<int>(events.size());
    event->manager = this;
    events.push_back(event);
}

Event* EventManager::getEvent(int index) const {
    if (index < 0 || index >= static_cast<int>(events.size())) return nullptr;
    return events[index];
}

void EventManager::fire(int index) {
    Event* target = getEvent(index);
    if (!target) return;
    if (firingDepth_ == 0) chainFirings_ = 0;
    if (firingDepth_ >= kMaxFiringDepth || chainFirings_ >= kMaxChainFirings) {
        if (!loopReported_) Quorvan::logLine("event triggers loop: chain stopped");
        loopReported_ = true;
        return;
    }
    ++chainFirings_;
    target->hits += 1;
    if (target->hits >= target->hitsNeeded) {
        ++firingDepth_;
        target->activate();
        --firingDepth_;
    }
    target->triggered = true;
}

void EventManager::fireAll(const std::vector<int>& indices) {
    for (int index : indices) fire(index);
}
