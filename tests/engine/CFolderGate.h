#pragma once

#include "engine/CReadAhead.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <utility>

// Holds the walk just before it opens a folder of one of the given names,
// until the test releases that name; every name is released when the gate
// goes, so that no worker is left waiting.
class CFolderGate {
public:
    explicit CFolderGate(std::set<std::string> names) : m_closed(std::move(names)) {
        CReadAhead::SetListHook([this](const std::string& strName) {
            std::unique_lock lock(m_mutex);
            if (m_closed.count(strName) == 0) {
                return;
            }
            m_reached.insert(strName);
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_closed.count(strName) == 0; });
        });
    }
    CFolderGate(const CFolderGate&) = delete;
    CFolderGate& operator=(const CFolderGate&) = delete;
    ~CFolderGate() {
        {
            const std::lock_guard lock(m_mutex);
            m_closed.clear();
            m_changed.notify_all();
        }
        CReadAhead::SetListHook(nullptr);
    }

    // Whether the walk waits at strName, or has passed it.
    bool IsReached(const std::string& strName) {
        const std::lock_guard lock(m_mutex);
        return m_reached.count(strName) != 0;
    }
    // Waits for the walk to reach strName; false when it did not in time.
    [[nodiscard]] bool WaitUntilReached(const std::string& strName) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_reached.count(strName) != 0; });
    }
    void Release(const std::string& strName) {
        const std::lock_guard lock(m_mutex);
        m_closed.erase(strName);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<std::string> m_closed;
    std::set<std::string> m_reached;
};
