// The menus and accelerator tables of the resource script: the positions the program
// reaches by index, the keys of the tables and what a held key of them does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/key_repeat.h"

namespace {

struct Item {
    std::string text;  // UTF-8, as in the script (a tab is still written "\\t")
    int id = 0;        // 0: separator or popup
    bool separator = false;
    std::vector<std::unique_ptr<Item>> children;  // a popup's items
    bool popup = false;
};

std::string ReadResourceFile(const char* name) {
    std::ifstream in(std::string(DRAVIK_SOURCE_DIR) + "/src/shell/resources/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
std::string ReadScript() { return ReadResourceFile("dravik.rc"); }

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string Quoted(const std::string& line) {
    size_t a = line.find('"'), b = line.rfind('"');
    return a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
}

// The items of the menu resource `name` (its top level).
std::unique_ptr<Item> ParseMenu(const std::string& script, const std::string& name) {
    std::istringstream in(script);
    std::string line;
    auto root = std::make_unique<Item>();
    root->popup = true;
    std::vector<Item*> stack;
    bool inside = false;
    Item* pending = nullptr;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (!inside) {
            if (t == name + " MENU") inside = true;
            continue;
        }
        if (t == "BEGIN") {
            stack.push_back(pending ? pending : root.get());
            pending = nullptr;
        } else if (t == "END") {
            stack.pop_back();
            if (stack.empty()) break;
        } else if (t.rfind("POPUP", 0) == 0) {
            auto item = std::make_unique<Item>();
            item->popup = true;
            item->text = Quoted(t);
            pending = item.get();
            stack.back()->children.push_back(std::move(item));
        } else if (t == "MENUITEM SEPARATOR") {
            auto item = std::make_unique<Item>();
            item->separator = true;
            stack.back()->children.push_back(std::move(item));
        } else if (t.rfind("MENUITEM", 0) == 0) {
            auto item = std::make_unique<Item>();
            item->text = Quoted(t);
            item->id = std::stoi(t.substr(t.rfind(',') + 1));
            stack.back()->children.push_back(std::move(item));
        }
    }
    return root;
}

std::vector<int> Ids(const Item& popup) {
    std::vector<int> ids;
    for (auto& c : popup.children) ids.push_back(c->separator ? -1 : c->popup ? 0 : c->id);
    return ids;
}

TEST(MenuResource, MainMenuLayout) {
    auto menu = ParseMenu(ReadScript(), "ResMenuMain");
    ASSERT_EQ(menu->children.size(), 5u);
    const char* tops[] = {"Файл", "Графика", "Звук", "Опции", "Помощь"};
    for (int i = 0; i < 5; i++) EXPECT_EQ(menu->children[i]->text, tops[i]);
    const Item& file = *menu->children[0];
    const std::vector<int> fileIds = {
        40004, 40049, 40089, 40088, -1, 40009, -1,    40092, 40039, 40010, -1, 40065, -1,    0,  -1,   40002,
        40003, -1,    40050, 40051, 0,  -1,    40238, -1,    40035, 40036, -1, 0,     40257, -1, 40005};
    EXPECT_EQ(Ids(file), fileIds);
    // The history submenu is reached by position.
    const Item& history = *file.children[27];
    EXPECT_EQ(history.text, "История\\tCTRL+ALT+L");
    ASSERT_EQ(history.children.size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(history.children[i]->id, 40241 + i);
    const Item& slots = *file.children[20];
    ASSERT_EQ(slots.children.size(), 10u);
    for (int i = 0; i < 10; i++) EXPECT_EQ(slots.children[i]->text, std::to_string(i));
    const Item& graphics = *menu->children[1];
    EXPECT_EQ(Ids(graphics), (std::vector<int>{40013, 40011, 40012, 40062, 0, 40047, 40048, -1, 40278}));
    EXPECT_EQ(graphics.children[4]->children.size(), 48u);
    EXPECT_EQ(Ids(*menu->children[2]),
              (std::vector<int>{40182, -1, 40001, 40015, -1, 40046, -1, 40265, 40038, -1, 40067, 40095}));
    const Item& options = *menu->children[3];
    const Item& drives = *options.children[3];
    ASSERT_EQ(drives.children.size(), 16u);
    EXPECT_EQ(drives.children[0]->text, "Нет");
    EXPECT_EQ(drives.children[15]->id, 40031);
    EXPECT_EQ(file.children[0]->text, "Открыть ROM Genesis/32X\\tCTRL+G");
}

TEST(MenuResource, Direct3dGraphicsMenuLayout) {
    auto menu = ParseMenu(ReadScript(), "ResMenuDirect3d");
    ASSERT_EQ(menu->children.size(), 1u);
    const Item& g = *menu->children[0];
    const std::vector<int> ids = {0,     0,     -1,    40047, 40179, -1,    40177, 40098, 40099,
                                  40100, 40223, -1,    40176, 40178, 40237, 0,     -1,    40181,
                                  40236, 40277, 40102, 40261, 40273, -1,    40278, -1,    40239};
    EXPECT_EQ(Ids(g), ids);
    EXPECT_EQ(g.children[0]->children.size(), 16u);
    EXPECT_EQ(g.children[1]->children.size(), 48u);
    EXPECT_EQ(g.children[15]->children.size(), 48u);
    EXPECT_EQ(g.children[15]->children[47]->id, 40376);
}

// key -> command of one accelerator table ("VK_F5", "SHIFT+VK_F5", "CONTROL+ALT+L").
std::map<std::string, int> Accelerators(const std::string& script, const std::string& name) {
    std::map<std::string, int> keys;
    std::istringstream in(script);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (!inside) {
            inside = t == name + " ACCELERATORS";
            continue;
        }
        if (t == "BEGIN") continue;
        if (t == "END") break;
        std::vector<std::string> f;
        std::stringstream ss(t);
        std::string part;
        while (std::getline(ss, part, ',')) f.push_back(Trim(part));
        std::string key = f[0];
        if (key.front() == '"') key = key.substr(1, key.size() - 2);
        std::string mods;
        for (size_t i = 3; i < f.size(); i++) mods += f[i] + "+";
        EXPECT_EQ(keys.count(mods + key), 0u) << "twice: " << mods + key;
        keys[mods + key] = std::stoi(f[1]);
    }
    return keys;
}

TEST(AcceleratorResource, TablesHoldTheirKeys) {
    std::string script = ReadScript();
    auto dd = Accelerators(script, "ResAccelDirectDraw"), d3d = Accelerators(script, "ResAccelDirect3d");
    struct Case {
        const char* key;
        int both;
    };
    const Case common[] = {
        {"VK_F1", 40006},          {"VK_F4", 40034},         {"VK_F5", 40051},
        {"SHIFT+VK_F5", 40003},    {"VK_F6", 40085},         {"VK_F7", 40086},
        {"SHIFT+VK_F8", 40002},    {"VK_F12", 40183},        {"SHIFT+VK_F12", 40238},
        {"CONTROL+VK_F12", 40038}, {"SHIFT+VK_TAB", 40039},  {"CONTROL+VK_TAB", 40010},
        {"VK_ESCAPE", 40047},      {"ALT+VK_RETURN", 40047}, {"ALT+G", 40065},
        {"CONTROL+ALT+L", 40241},  {"CONTROL+W", 40067},     {"VK_BACK", 40233},
        {"VK_PAUSE", 40267},       {"VK_INSERT", 40271},
    };
    for (const Case& c : common) {
        EXPECT_EQ(dd[c.key], c.both) << c.key;
        EXPECT_EQ(d3d[c.key], c.both) << c.key;
    }
    EXPECT_EQ(dd["ALT+1"], 40013);
    EXPECT_EQ(d3d["ALT+1"], 40177);
    EXPECT_EQ(dd["SHIFT+VK_ESCAPE"], 40048);
    EXPECT_EQ(d3d["SHIFT+VK_ESCAPE"], 40179);
    EXPECT_EQ(dd["CONTROL+VK_F11"], 40265);
    EXPECT_EQ(d3d["CONTROL+VK_F11"], 40265);
    EXPECT_EQ(dd.size(), 45u);
    EXPECT_EQ(d3d.size(), 55u);
    auto esc = Accelerators(script, "ResAccelEscOnly"), net = Accelerators(script, "ResAccelNetplay");
    EXPECT_EQ(esc, (std::map<std::string, int>{{"VK_ESCAPE", 40047}}));
    EXPECT_EQ(net, (std::map<std::string, int>{
                       {"VK_ESCAPE", 40047}, {"VK_F5", 40051}, {"VK_F6", 40085}, {"VK_F7", 40086}}));
}

// A held key sends its press again and again, and the table makes each repeat its command:
// a key that switches something on and off, takes a screenshot, resets or powers off, or
// chooses the region or the sound rate acts once per press, as the player pressed it once;
// every other key runs at each repeat as it did (the slot keys and the frame step go on
// stepping).
TEST(AcceleratorResource, HeldKeysActOnceAndStepOnEveryRepeat) {
    std::string script = ReadScript();
    // The program's keys that switch a setting, a recording, the full screen or the pause,
    // take a screenshot, reset, power off, or choose a region, a sound rate or a picture mode.
    const std::set<std::string> once = {
        "VK_F4",     "VK_F11",       "VK_F12",         "CONTROL+VK_F12",  "VK_PAUSE",  "VK_DELETE",
        "VK_BACK",   "VK_ESCAPE",    "ALT+VK_RETURN",  "SHIFT+VK_ESCAPE", "CONTROL+F", "CONTROL+L",
        "CONTROL+S", "CONTROL+P",    "CONTROL+T",      "CONTROL+V",       "CONTROL+W", "CONTROL+VK_F11",
        "ALT+9",     "CONTROL+9",    "SHIFT+9",        "ALT+0",           "CONTROL+0", "SHIFT+0",
        "VK_F1",     "VK_F2",        "VK_F3",          "VK_F9",           "VK_F10",    "SHIFT+VK_F12",
        "VK_TAB",    "SHIFT+VK_TAB", "CONTROL+VK_TAB", "ALT+1",           "ALT+2",     "ALT+3",
        "ALT+4",     "ALT+5",        "ALT+6",          "ALT+7",           "ALT+8",
    };
    // The keys that step, and the slot's save and load, which a held key goes on doing.
    const char* const steppers[] = {"VK_F6", "VK_F7", "VK_INSERT", "VK_F5", "VK_F8"};
    const char* const tables[] = {"ResAccelDirectDraw", "ResAccelDirect3d", "ResAccelEscOnly",
                                  "ResAccelNetplay"};
    for (const char* table : tables) {
        auto keys = Accelerators(script, table);
        ASSERT_FALSE(keys.empty()) << table;
        for (auto& [key, id] : keys) {
            // The press, then three repeats, each marked as the main loop marks it.
            int runs = 0;
            for (int message = 0; message < 4; message++) {
                WinKeyRepeat = message > 0;
                runs += WinShortcutRuns((u32)id);
            }
            EXPECT_EQ(runs, once.count(key) ? 1 : 4) << table << ": " << key << " (" << id << ")";
        }
    }
    WinKeyRepeat = 0;
    // The Direct3D table holds every one of these keys: none of the cases above is missing.
    auto d3d = Accelerators(script, "ResAccelDirect3d");
    for (const std::string& key : once) EXPECT_EQ(d3d.count(key), 1u) << key;
    for (const char* key : steppers) EXPECT_EQ(d3d.count(key), 1u) << key;
}

// The accelerator key name of a menu item's shortcut text ("CTRL+F11" -> "CONTROL+VK_F11"),
// its modifiers in one order; "" for a text that names no key.
std::string KeyOfMenuText(const std::string& text) {
    static const std::map<std::string, std::string> named = {
        {"TAB", "VK_TAB"},       {"ESC", "VK_ESCAPE"},     {"PAUSE", "VK_PAUSE"},  {"INSERT", "VK_INSERT"},
        {"DELETE", "VK_DELETE"}, {"BACKSPACE", "VK_BACK"}, {"ENTER", "VK_RETURN"},
    };
    std::vector<std::string> parts;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, '+')) parts.push_back(part);
    if (parts.empty()) return "";
    std::string key = parts.back(), mods;
    parts.pop_back();
    for (const char* m : {"ALT", "CTRL", "SHIFT"}) {
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (*it != m) continue;
            mods += std::string(*it == "CTRL" ? "CONTROL" : m) + "+";
            parts.erase(it);
            break;
        }
    }
    if (!parts.empty()) return "";  // an unknown or repeated modifier
    if (key.size() == 1 && (isupper((unsigned char)key[0]) || isdigit((unsigned char)key[0])))
        return mods + key;
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' &&
        key.find_first_not_of("0123456789", 1) == std::string::npos) {
        int n = std::stoi(key.substr(1));
        return n >= 1 && n <= 12 ? mods + "VK_" + key : "";
    }
    auto n = named.find(key);
    return n == named.end() ? "" : mods + n->second;
}

// The same key with its modifiers in the order KeyOfMenuText gives them.
std::string Canonical(const std::string& tableKey) {
    std::vector<std::string> parts;
    std::stringstream ss(tableKey);
    std::string part;
    while (std::getline(ss, part, '+')) parts.push_back(part);
    std::string key = parts.back(), mods;
    parts.pop_back();
    for (const char* m : {"ALT", "CONTROL", "SHIFT"})
        for (const std::string& p : parts)
            if (p == m) mods += p + "+";
    return mods + key;
}

// Every item that names a shortcut after its tab: "text\\tKEY" with its command.
void NamedKeys(const Item& popup, std::vector<std::pair<std::string, int>>* out) {
    for (auto& c : popup.children) {
        if (c->popup) {
            NamedKeys(*c, out);
            continue;
        }
        size_t tab = c->text.find("\\t");
        if (c->id && tab != std::string::npos) out->push_back({c->text.substr(tab + 2), c->id});
    }
}

// Each display shows the main menu with its own graphics menu and translates the keys through
// its own table: every key a menu item names must do that item there.
TEST(AcceleratorResource, EveryKeyTheMenusNameDoesItsItem) {
    std::string script = ReadScript();
    ASSERT_FALSE(script.empty());
    auto main = ParseMenu(script, "ResMenuMain"), d3dGraphics = ParseMenu(script, "ResMenuDirect3d");
    ASSERT_EQ(main->children.size(), 5u);
    ASSERT_EQ(d3dGraphics->children.size(), 1u);
    struct Display {
        const char* table;
        const Item* graphics;
    };
    const Display displays[] = {{"ResAccelDirectDraw", main->children[1].get()},
                                {"ResAccelDirect3d", d3dGraphics->children[0].get()}};
    for (const Display& d : displays) {
        std::map<std::string, int> keys;
        for (auto& [key, id] : Accelerators(script, d.table)) keys[Canonical(key)] = id;
        ASSERT_FALSE(keys.empty()) << d.table;
        std::vector<std::pair<std::string, int>> named;
        for (size_t i = 0; i < main->children.size(); i++)
            NamedKeys(i == 1 ? *d.graphics : *main->children[i], &named);
        // A script the parser misread would name few keys, and check nothing.
        ASSERT_GE(named.size(), 35u) << d.table;
        for (auto& [text, id] : named) {
            std::string key = KeyOfMenuText(text);
            ASSERT_FALSE(key.empty()) << "item " << id << " names the unknown key \"" << text << "\"";
            EXPECT_EQ(keys.count(key) ? keys[key] : 0, id) << d.table << ": " << text << " (" << key << ")";
        }
    }
}

// A resource named by an identifier the header does not define would be compiled under that
// name as a string, and the program's load by number would find nothing.
TEST(ResourceIds, EveryResourceOfTheScriptHasItsNumber) {
    std::map<std::string, int> ids;
    std::istringstream header(ReadResourceFile("resource_ids.h"));
    std::string line;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string directive, name;
        int value = -1;
        if (words >> directive >> name >> value && directive == "#define") ids[name] = value;
    }
    ASSERT_GE(ids.size(), 9u);
    EXPECT_EQ(ids["ResMenuMain"], 101);
    EXPECT_EQ(ids["ResMenuDirect3d"], 114);
    std::istringstream script(ReadScript());
    int resources = 0;
    while (std::getline(script, line)) {
        std::istringstream words(Trim(line));
        std::string name, kind;
        if (!(words >> name >> kind)) continue;
        if (kind != "MENU" && kind != "DIALOGEX" && kind != "ICON" && kind != "BITMAP" &&
            kind != "ACCELERATORS")
            continue;
        resources++;
        EXPECT_TRUE(ids.count(name)) << name << " " << kind << " is not in resource_ids.h";
    }
    EXPECT_EQ(resources, 9);
}

}  // namespace
