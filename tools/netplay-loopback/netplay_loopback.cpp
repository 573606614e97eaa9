// A server and three clients on 127.0.0.1, one process each, every one running the real
// machine on a cartridge with scripted pads: every side must feed the same words to every
// frame and end on the same picture. Faults are injected in the socket layer: lost and
// reordered datagrams (resends), a client that goes away (the server's stall and the drop on
// the unreachable report), a client that hangs with its socket open (the drop after the
// silence limit, while the others wait), a server that falls silent (the clients give up) and
// a server that leaves (its drop notice ends the clients' sessions at once, and they are told).
//   netplay-loopback CARTRIDGE [--frames N]
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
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
// A side waits for what it checks (a datagram, the start, the others' end), never for a
// time, so that a side the machine's load holds back is waited for. Every wait ends at this
// guard at the latest, long after what it waits for comes on any machine however busy: only
// a side that hangs reaches it.
enum { GuardSeconds = 240 };
enum { FrameMicros = 16667 };  // a frame's time at 60 frames per second, as under pacing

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
// Shared by the sides of a scenario: how many have ended their game (one that goes away or
// fails too).
std::atomic<int>* gSidesDone;
bool gEnded;
std::chrono::steady_clock::time_point gDeadline;

bool InTime() { return std::chrono::steady_clock::now() < gDeadline; }

void EndGame() {
    if (!gEnded) ++*gSidesDone;
    gEnded = true;
}

// Until a datagram waits at the side's socket, at most `micros`.
void AwaitDatagram(u32 micros) { NetSocket.wait(NetIsServer ? NetServerSocket : NetClientSocket, micros); }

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

bool AllPlayersJoined() {
    for (int i = 1; i < Players; i++)
        if (!NetPlayerJoined[i]) return false;
    return true;
}

// The lobby's look before each player's line. At the first the socket is open, so the clients
// may come. It is left one round of lines after the last client joined: each line sends its
// player's name to every client, and a client that missed the host's would be told that
// "Игрок 1" left, not "HOST".
bool AllJoined(void*) {
    static int looks, leaveAt = -1;
    if (!gPortSent) {
        gPortSent = true;
        for (int i = 1; i < Players; i++)
            if (write(gPortPipe[1], &NetServerPort, sizeof NetServerPort) != sizeof NetServerPort) _exit(1);
    }
    looks++;
    // A side that failed before the start is not waited for.
    if (*gSidesDone > 0 || !InTime()) return true;
    if (!AllPlayersJoined()) return false;
    if (leaveAt < 0) leaveAt = looks + Players;
    return looks >= leaveAt;
}

// The game, frame by frame, until `frames` ran or the session ended. Every way a scenario
// ends a side's game is the session's own (the silence limits, the unreachable report, the
// drop notice); the guard only stops a side that hangs.
Report Play(int frames) {
    Report r = {};
    u32 crc = 0;
    u32 step = 0;
    while (r.frames < frames && InTime()) {
        if (!NetActive) {
            r.closed = 1;
            break;
        }
        if (gScenario.silentFrame && r.frames >= gScenario.silentFrame) {
            if (gPlayer && gPlayer == gScenario.silentClient) {
                if (!gScenario.hangs) {  // gone without a word
                    EndGame();
                    _exit(0);
                }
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
            // A stalled frame waits for what it lacks, a datagram, at most a frame's time as
            // under pacing: the 480-frame silence limits then take seconds, as in a game, and
            // a side the machine's load holds back a moment is not dropped.
            AwaitDatagram(FrameMicros);
            continue;
        }
        crc = Crc32Update(crc, NetFrameWords, sizeof(u16) * Players);
        crc = Crc32Update(crc, InpPadState, sizeof InpPadState);
        MdRunFrame();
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
u16 ServerPort() {
    pollfd p = {gPortPipe[0], POLLIN, 0};
    u16 port = 0;
    if (poll(&p, 1, GuardSeconds * 1000) != 1 || read(gPortPipe[0], &port, sizeof port) != sizeof port)
        return 0;
    return port;
}

int RunSide(int player, const char* rom, int frames, const char* out) {
    gDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(GuardSeconds);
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
        if (!opened) return 1;
        if (!AllPlayersJoined()) {
            fprintf(stderr, "player 0: the clients did not all join\n");
            return 1;
        }
        if (!NetServerStartGame()) return 1;
    } else {
        char name[16];
        StrFormat(name, sizeof name, "P%d", player);
        memcpy(NetplayName, name, strlen(name));
        StrCopy(NetplayServer, sizeof NetplayServer, "127.0.0.1");
        // Its port is closed until the server's lobby opens it, and a ping there is refused.
        NetServerPort = ServerPort();
        if (!NetServerPort) {
            fprintf(stderr, "player %d: the server's lobby never opened\n", player);
            return 1;
        }
        if (!NetClientOpen() || !NetClientConnect()) {
            fprintf(stderr, "player %d: not joined\n", player);
            return 1;
        }
        // The start comes once the last client joined, however long the others take.
        while (NetActive && !NetGameRunning && *gSidesDone == 0 && InTime()) {
            AwaitDatagram(FrameMicros);
            NetClientReceive(false);
        }
        if (!NetGameRunning) {
            fprintf(stderr, "player %d: the game did not start\n", player);
            return 1;
        }
    }
    r = Play(frames);
    FILE* f = fopen(out, "w");
    if (!f) return 1;
    fprintf(f, "%d %08x %08x %d %d %d %u\n", r.frames, r.wordsCrc, r.pictureCrc, r.closed, r.dropped, r.told,
            r.stalled);
    fclose(f);
    // Every side stays until all have ended their game: one still playing may ask again for
    // words it lost, and the server's close would end its session.
    EndGame();
    while (NetActive && *gSidesDone < Players && InTime()) {
        AwaitDatagram(FrameMicros);
        NetPoll();
    }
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
    *gSidesDone = 0;
    std::vector<pid_t> pids;
    for (int p = 0; p < Players; p++) {
        std::string out = std::string(dir) + "/" + std::to_string(p);
        pid_t pid = fork();
        if (pid == 0) {
            alarm(GuardSeconds + 60);  // a side that hangs cannot hold the run
            int status = RunSide(p, rom, frames, out.c_str());
            EndGame();
            _exit(status);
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
                StrFormat(text, sizeof text,
                          "client %d was not told at once that the server left (report %d, closed %d, "
                          "told %d, stalled %u)",
                          p, (int)have[p], r[p].closed, r[p].told, r[p].stalled);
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
    void* shared =
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        fprintf(stderr, "netplay-loopback: no shared memory\n");
        return 2;
    }
    gSidesDone = new (shared) std::atomic<int>(0);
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
