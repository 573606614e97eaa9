// A server and three clients on 127.0.0.1, one process each, every one running the real
// machine on a cartridge with scripted pads: every side must feed the same words to every
// frame and end on the same picture. Faults are injected in the socket layer: lost and
// reordered datagrams (resends), a client that goes away (the server's stall and the drop on
// the unreachable report), a client that hangs with its socket open (the drop after the
// silence limit, while the others wait), a server that falls silent (the clients give up) and
// a server that leaves (its drop notice ends the clients' sessions at once, and they are told).
//   netplay-loopback CARTRIDGE [--frames N]
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/strfmt.h"
#include "md/md.h"
#include "md/vdp/vdp.h"
#include "net/net.h"
#include "play/cart_load.h"
#include "play/config.h"
#include "play/sram_files.h"
#include "session/input.h"
#include "session/input.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

enum { Players = 4 };

struct Scenario {
    const char* name;
    u8 bandwidth;
    int dropPercent;    // of every side's sends
    bool reorder;       // every side holds one datagram back behind the next
    int silentClient;   // a client that stops at silentFrame and goes away (0: none)
    bool silentServer;  // the server stops sending at silentFrame: the clients give up
    int silentFrame;
    bool hangs;         // the silent client stays, its socket open, sending nothing
    bool serverLeaves;  // the server closes its session at silentFrame
};

// What a side reports when it ends.
struct Report {
    int frames;      // frames emulated
    u32 wordsCrc;    // over every frame's words
    u32 pictureCrc;  // the last frame's line buffer
    int closed;      // the session ended by itself
    int dropped;     // players the server dropped
    int told;        // a client was told that the host left
    u32 stalled;     // the frame steps a client waited last, without the server's words
};

Scenario gScenario;
int gPlayer;
u32 gRandom;
std::vector<u8> gHeld;
NetAddr gHeldTo;
bool gSilent;
// A client saw the message that the host left ("HOST отсоединился").
int gHostLeftTold;
void WatchMessages(const char* text) {
    if (!strcmp(text, "HOST \xEE\xF2\xF1\xEE\xE5\xE4\xE8\xED\xE8\xEB\xF1\xFF")) gHostLeftTold = 1;
}
// The server writes its port here for each client once its socket is open.
int gPortPipe[2];
bool gPortSent;

bool Lose() {
    gRandom = gRandom * 1103515245u + 12345u;
    return (int)((gRandom >> 16) % 100) < gScenario.dropPercent;
}

int FaultySend(NetSocketHandle s, const u8* d, int n, const NetAddr* to) {
    if (gSilent) return n;
    if (Lose()) return n;
    if (gScenario.reorder) {
        if (gHeld.empty()) {
            gHeld.assign(d, d + n);
            gHeldTo = *to;
            return n;
        }
        int r = NetPlatformSocket.sendTo(s, d, n, to);
        NetPlatformSocket.sendTo(s, gHeld.data(), (int)gHeld.size(), &gHeldTo);
        gHeld.clear();
        return r;
    }
    return NetPlatformSocket.sendTo(s, d, n, to);
}

bool LoadGame(const char* rom) {
    CfgSetDefaults();
    Joystick1Type = Joystick2Type = 1;
    MultiTapType = 3;  // a TeamPlayer on each port: four pads
    InpResetState();
    SysMachine = MachineMegaDrive;
    CurrentCountry = 0;
    CountryAutoDetect = 0;
    CurrentWaveFormat = 2;
    if (!MdPowerOn(0, CurrentWaveFormat, 0)) return false;
    char folder[64];
    StrFormat(folder, sizeof folder, "/tmp/netplay-loopback-%d-XXXXXX", (int)getpid());
    if (!mkdtemp(folder)) return false;
    StrCopy(SRMFiles, sizeof SRMFiles, folder);
    StrCopy(RomFilePath, sizeof RomFilePath, rom);
    int ok = RomLoadGenesis();
    SramFileName[0] = 0;
    rmdir(folder);
    return ok != 0;
}

// The pads each player holds: a different pattern per player, changing now and then.
u8 Script(int player, u32 step) {
    static const u8 kHeld[] = {0xFF, 0xF7, 0x7F, 0xFE, 0xEF, 0xDF, 0x77, 0xFF};
    return kHeld[((step / 11) + (u32)player * 3) % 8];
}

// The lobby's first look: the socket is open, so the clients may come.
bool AllJoined(void*) {
    if (!gPortSent) {
        gPortSent = true;
        for (int i = 1; i < Players; i++)
            if (write(gPortPipe[1], &NetServerPort, sizeof NetServerPort) != sizeof NetServerPort) _exit(1);
    }
    for (int i = 1; i < Players; i++)
        if (!NetPlayerJoined[i]) return false;
    return true;
}

// The game, frame by frame, until `frames` ran, the session ended or time ran out.
Report Play(int frames, double seconds) {
    Report r = {};
    u32 crc = 0;
    u32 step = 0;
    auto start = std::chrono::steady_clock::now(), progress = start;
    while (r.frames < frames) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - start).count() > seconds) break;
        // Nobody left to play with (the silent server waits here for ever otherwise).
        if (std::chrono::duration<double>(now - progress).count() > 5) break;
        if (!NetActive) {
            r.closed = 1;
            break;
        }
        if (gScenario.silentFrame && r.frames >= gScenario.silentFrame) {
            if (gPlayer && gPlayer == gScenario.silentClient) {
                if (!gScenario.hangs) _exit(0);  // gone without a word
                gSilent = true;
            }
            if (!gPlayer && gScenario.silentServer) gSilent = true;
            if (!gPlayer && gScenario.serverLeaves) {
                NetServerClose();
                break;
            }
        }
        InpPadState[0][0] = Script(gPlayer, step++);
        InpPadState[0][1] = 0xFF;
        NetPoll();
        if (!NetExchangeInputs()) {
            // A stalled frame takes a while, as under pacing: the clients' 480-frame limit
            // must not run out while a resend is on its way.
            usleep(1500);
            continue;
        }
        crc = Crc32Update(crc, NetFrameWords, sizeof(u16) * Players);
        crc = Crc32Update(crc, InpPadState, sizeof InpPadState);
        MdRunFrame();
        progress = std::chrono::steady_clock::now();
        for (s32& stamp : MdIoLineStamps) stamp -= (s32)MdLinesPerFrame;
        r.frames++;
    }
    if (getenv("NETPLAY_DEBUG"))
        fprintf(stderr, "player %d: frame %d active %d ring %04x %04x %04x %04x cursor %d %d %d\n", gPlayer,
                NetFrame, (int)NetActive, NetInputRing[NetFrame][0], NetInputRing[NetFrame][1],
                NetInputRing[NetFrame][2], NetInputRing[NetFrame][3], NetSendCursor[1], NetSendCursor[2],
                NetSendCursor[3]);
    r.wordsCrc = crc;
    r.pictureCrc = Crc32(VdpLineBuffer, 240 * VdpLineSlotBytes);
    r.told = gHostLeftTold;
    r.stalled = NetStallFrames;
    for (int i = 1; i < Players; i++) r.dropped += !NetPlayerJoined[i];
    return r;
}

u16 FreePort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, (sockaddr*)&a, sizeof a);
    getsockname(s, (sockaddr*)&a, &n);
    close(s);
    return ntohs(a.sin_port);
}

// The server's port, from the server once its lobby is open: 0 when none comes in time.
u16 ServerPort(int seconds) {
    pollfd p = {gPortPipe[0], POLLIN, 0};
    u16 port = 0;
    if (poll(&p, 1, seconds * 1000) != 1 || read(gPortPipe[0], &port, sizeof port) != sizeof port) return 0;
    return port;
}

int RunSide(int player, const char* rom, int frames, const char* out) {
    gPlayer = player;
    gRandom = 0x9E3779B9u * (u32)(player + 1);
    if (!LoadGame(rom)) {
        fprintf(stderr, "player %d: cartridge not loaded\n", player);
        return 1;
    }
    NetSocket.sendTo = FaultySend;
    OsdHost.show = WatchMessages;
    NetplayPlayers = Players;
    NetplayLatency = 4;
    NetplayBandwidth = gScenario.bandwidth;
    Report r = {};
    if (player == 0) {
        StrCopy(NetPlayerNames[0], sizeof NetPlayerNames[0], "HOST");
        NetLobbyLeave = AllJoined;
        // A free port may be taken by another program before the lobby binds it: another.
        int opened = 0;
        for (int tries = 0; tries < 20 && !opened; tries++) {
            NetServerPort = FreePort();
            opened = NetLobbyRun(nullptr);
            if (!opened && !NetServerPortTaken) break;
        }
        if (!opened || !NetServerStartGame()) return 1;
    } else {
        char name[16];
        StrFormat(name, sizeof name, "P%d", player);
        memcpy(NetplayName, name, strlen(name));
        StrCopy(NetplayServer, sizeof NetplayServer, "127.0.0.1");
        // Its port is closed until the server's lobby opens it, and a ping there is refused.
        NetServerPort = ServerPort(60);
        if (!NetServerPort) {
            fprintf(stderr, "player %d: the server's lobby never opened\n", player);
            return 1;
        }
        if (!NetClientOpen() || !NetClientConnect()) {
            fprintf(stderr, "player %d: not joined\n", player);
            return 1;
        }
        auto t0 = std::chrono::steady_clock::now();
        while (NetActive && !NetGameRunning &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < 10)
            NetClientReceive(true);
        if (!NetGameRunning) return 1;
    }
    r = Play(frames, 60);
    FILE* f = fopen(out, "w");
    if (!f) return 1;
    fprintf(f, "%d %08x %08x %d %d %d %u\n", r.frames, r.wordsCrc, r.pictureCrc, r.closed, r.dropped, r.told,
            r.stalled);
    fclose(f);
    // Every side stays a moment, so the others take its last words before it goes.
    for (auto t0 = std::chrono::steady_clock::now();
         NetActive && std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() < 1;)
        NetPoll();
    if (NetIsServer) NetServerClose();
    if (NetIsClient) NetClientClose();
    return 0;
}

bool ReadReport(const std::string& path, Report* r) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    bool ok = fscanf(f, "%d %x %x %d %d %d %u", &r->frames, &r->wordsCrc, &r->pictureCrc, &r->closed,
                     &r->dropped, &r->told, &r->stalled) == 7;
    fclose(f);
    return ok;
}

// Runs the four sides; a message on failure.
bool RunScenario(const Scenario& s, const char* rom, int frames, std::string* why) {
    gScenario = s;
    char dir[] = "/tmp/netplay-loopback-XXXXXX";
    if (!mkdtemp(dir)) return *why = "no folder", false;
    if (pipe(gPortPipe) != 0) return *why = "no pipe", false;
    std::vector<pid_t> pids;
    for (int p = 0; p < Players; p++) {
        std::string out = std::string(dir) + "/" + std::to_string(p);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(90);  // a side that hangs cannot hold the run
            _exit(RunSide(p, rom, frames, out.c_str()));
        }
        pids.push_back(pid);
    }
    close(gPortPipe[0]);
    close(gPortPipe[1]);
    bool sidesOk = true;
    for (int p = 0; p < Players; p++) {
        int status = 0;
        waitpid(pids[p], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            sidesOk = false;
            *why += "player " + std::to_string(p) + " failed; ";
        }
    }
    Report r[Players] = {};
    bool have[Players];
    for (int p = 0; p < Players; p++) {
        std::string out = std::string(dir) + "/" + std::to_string(p);
        have[p] = ReadReport(out, &r[p]);
        remove(out.c_str());
    }
    rmdir(dir);
    if (!sidesOk) return false;
    char text[160];
    if (s.silentServer) {
        for (int p = 1; p < Players; p++)
            if (!have[p] || !r[p].closed || r[p].frames < s.silentFrame) {
                StrFormat(text, sizeof text, "client %d did not give up on the silent server", p);
                return *why = text, false;
            }
        return true;
    }
    if (s.serverLeaves) {
        for (int p = 1; p < Players; p++)
            if (!have[p] || !r[p].closed || !r[p].told || r[p].stalled >= NetStallLimit) {
                StrFormat(text, sizeof text, "client %d was not told at once that the server left", p);
                return *why = text, false;
            }
        return true;
    }
    for (int p = 0; p < Players; p++) {
        if (p == s.silentClient) continue;
        if (!have[p] || r[p].frames != frames) {
            StrFormat(text, sizeof text, "player %d ran %d of %d frames", p, have[p] ? r[p].frames : -1,
                      frames);
            return *why = text, false;
        }
        if (r[p].wordsCrc != r[0].wordsCrc || r[p].pictureCrc != r[0].pictureCrc) {
            StrFormat(text, sizeof text, "player %d differs: words %08x/%08x, picture %08x/%08x", p,
                      r[p].wordsCrc, r[0].wordsCrc, r[p].pictureCrc, r[0].pictureCrc);
            return *why = text, false;
        }
    }
    if (s.silentClient && r[0].dropped != 1) return *why = "the silent client was not dropped", false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* rom = nullptr;
    int frames = 600;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = atoi(argv[++i]);
        else if (argv[i][0] != '-' && !rom)
            rom = argv[i];
        else
            rom = nullptr, i = argc;
    }
    if (!rom || frames < 100) {
        fprintf(stderr, "usage: netplay-loopback CARTRIDGE [--frames N (100 or more)]\n");
        return 2;
    }
    FILE* f = fopen(rom, "rb");
    if (!f) {
        fprintf(stderr, "netplay-loopback: cannot open %s\n", rom);
        return 2;
    }
    fclose(f);
    signal(SIGPIPE, SIG_IGN);
    const Scenario scenarios[] = {
        {"clean", 0, 0, false, 0, false, 0, false, false},
        {"every second frame", 1, 0, false, 0, false, 0, false, false},
        {"lost and reordered datagrams", 0, 15, true, 0, false, 0, false, false},
        {"every fourth frame, lost datagrams", 2, 10, false, 0, false, 0, false, false},
        {"a client goes away", 0, 0, false, 3, false, frames / 3, false, false},
        {"a client hangs", 0, 0, false, 2, false, frames / 3, true, false},
        {"the server falls silent", 0, 0, false, 0, true, frames / 3, false, false},
        {"the server leaves", 0, 0, false, 0, false, frames / 3, false, true},
    };
    int passed = 0, failed = 0;
    const char* only = getenv("NETPLAY_LOOPBACK_ONLY");
    for (const Scenario& s : scenarios) {
        if (only && !strstr(s.name, only)) continue;
        std::string why;
        if (RunScenario(s, rom, frames, &why)) {
            printf("PASS %s\n", s.name);
            passed++;
        } else {
            printf("FAIL %s: %s\n", s.name, why.c_str());
            failed++;
        }
        fflush(stdout);
    }
    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
