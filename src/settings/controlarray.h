#pragma once

#include <map>
#include <vector>

namespace settings {

// A group of like controls addressed by index, as in `txtSelectSound(3)`.
// An index that the group does not have stays missing: `operator()` gives
// nullptr for it.
template<class T> class ControlArray
{
public:
    T *operator()(int index) const
    {
        const auto it = m_items.find(index);
        return it == m_items.end() ? nullptr : it->second;
    }
    bool contains(int index) const { return m_items.count(index) != 0; }
    int size() const { return int(m_items.size()); }
    std::vector<int> indices() const
    {
        std::vector<int> out;
        for (const auto &entry : m_items)
            out.push_back(entry.first);
        return out;
    }
    void add(int index, T *control) { m_items[index] = control; }

private:
    std::map<int, T *> m_items;
};

} // namespace settings
