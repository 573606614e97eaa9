#pragma once
// The on-screen messages a test's code shows, as texts, while one of these lives: the display
// links' default shows nothing, and a message drawn into the bitmap is hard to name.
#include <string>
#include <vector>

#include "session/messages.h"

struct ToldMessages {
    static std::vector<std::string>& Texts() {
        static std::vector<std::string> texts;
        return texts;
    }
    ToldMessages() : saved(OsdHost) {
        Texts().clear();
        OsdHost.show = [](const char* text) { Texts().push_back(text); };
    }
    ~ToldMessages() { OsdHost = saved; }
    ToldMessages(const ToldMessages&) = delete;
    ToldMessages& operator=(const ToldMessages&) = delete;

    const std::vector<std::string>& texts() const { return Texts(); }
    void clear() { Texts().clear(); }

  private:
    OsdHostLinks saved;
};
