#pragma once
// The one factory shape of the game. Game objects (by type id), level events (by block word) and
// menus (by id) are each made through a class table: one line per class, which names its key and its
// maker, and a logged or documented fallback at the caller for a key without a line. A new class is
// one file pair and one line in its table.
//
// A maker is make<Class, Base, Args...>: it creates the class with new from the arguments every class
// of that table takes (the unit of a game object, the block of an event, nothing for a menu); the
// caller owns the result. A line is any struct with a `key` and a `make` member; a table may carry
// further columns (the event table's field layout).
//
// Tests stand a maker of their own in for a key (setStandIn) and take it out again with null; a
// stand-in wins over the table's line.

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, class Base, class... Args>
Base* make(Args... args) {
    return new T(args...);
}

template <class Line>
class ClassTable {
  public:
    using Key = std::remove_cvref_t<decltype(Line::key)>;
    using Maker = decltype(Line::make);

    explicit ClassTable(std::vector<Line> lines) : lines_(std::move(lines)) {}

    // The table's line for a key, or null.
    const Line* line(const Key& key) const {
        for (const Line& entry : lines_)
            if (entry.key == key) return &entry;
        return nullptr;
    }
    // The maker of a key: its stand-in, else its line's maker, else null.
    Maker find(const Key& key) const {
        auto standIn = standIns_.find(key);
        if (standIn != standIns_.end()) return standIn->second;
        const Line* entry = line(key);
        return entry ? entry->make : nullptr;
    }
    // Stands a maker in for a key until it is set back with null; the stand-in it replaces (or null).
    Maker setStandIn(const Key& key, Maker maker) {
        auto standIn = standIns_.find(key);
        const Maker before = standIn != standIns_.end() ? standIn->second : nullptr;
        if (maker)
            standIns_[key] = maker;
        else if (standIn != standIns_.end())
            standIns_.erase(standIn);
        return before;
    }

  private:
    std::vector<Line> lines_;
    std::map<Key, Maker> standIns_;
};
