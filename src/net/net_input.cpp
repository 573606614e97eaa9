// The per-frame input exchange: every machine samples its pad latency frames ahead, the
// server forwards the words, and a frame runs only when every player's word is there.
// The chat line rides on the same step.
#include <cstring>

#include "net/net.h"
#include "net/net_internal.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/input.h"
#include "session/messages.h"
#include "video/video.h"
#include "net/net_settings.h"

u16 NetInputRing[NetRingFrames][NetMaxPlayers];
u8 NetFrame;
u16 NetFrameWords[NetMaxPlayers];
u8 NetResendCountdown;
u32 NetStallFrames;
char NetChatText[NetChatSize];
u8 NetChatLength;
u8 NetChatTyping;
static u32 NetChatBlink;

static const u8 NetPortMap[9][NetMaxPlayers] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 1, 5, 6, 7}, {0, 1, 5, 6, 7, 2, 3, 4},
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 5, 6, 7, 1}, {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7},
};

namespace {

enum { RingMask = NetRingFrames - 1 };

u8 Quality() { return NetplayBandwidth <= 2 ? NetplayBandwidth : 0; }
// Frames one sample stands for: every frame, every second or every fourth.
u8 Spread() { return (u8)(1u << Quality()); }

bool Present(u8 f, u8 j) { return NetInputRing[f & RingMask][j] & NetWordPresent; }

// Player 0 always counts; players that are not joined are skipped.
bool FrameReadyFor(u8 f, u8 skip) {
    u8 n = NetPlayers();
    for (u8 j = 0; j < n; j++)
        if (j != skip && (j == 0 || NetPlayerJoined[j]) && !Present(f, j)) return false;
    return true;
}

// The words of frame f of every player but `skip`, in player order.
NetWords WordsOf(u8 f, u8 skip, bool resend) {
    NetWords w = {resend, (u8)(f & RingMask), 0, {}};
    u8 n = NetPlayers();
    for (u8 j = 0; j < n; j++)
        if (j != skip) w.word[w.count++] = NetInputRing[f & RingMask][j] & NetWordMask;
    return w;
}

void SendResendRequests(u8 f, bool server) {
    const NetPair request = {NetPacketResendRequest, f};
    if (!server) {
        NetSendToServer(request);
        return;
    }
    for (u8 i = 1; i < NetPlayers(); i++) {
        if (!NetPlayerJoined[i]) continue;
        if (!Present(f, i))
            NetSendToPlayer(i, request);
        else  // it waits for another player: the ping tells it the server is there
            NetSendToPlayer(i, NetPing{1, (u16)NetSocket.ticks()});
    }
}

void SendChat(u8 me, bool server) {
    const NetChat chat = NetMakeChat(me, NetChatText);
    if (server) {
        for (u8 i = 1; i < NetMaxPlayers; i++)
            if (NetPlayerJoined[i]) NetSendToPlayer(i, chat);
    } else {
        NetSendToServer(chat);
    }
    NetShowChat(me, NetChatText);
    memset(NetChatText, 0, sizeof NetChatText);
    NetChatLength = 0;
}

int ExchangeStep(bool server) {
    u8 me = server ? 0 : NetMyPlayer, n = NetPlayers();
    if (me >= NetMaxPlayers) return 0;
    // 1. Sampling, latency frames ahead.
    u8 F = (u8)((NetFrame + NetLatencyFrames()) & RingMask);
    u16& own = NetInputRing[F][me];
    if (!(own & (NetWordPresent | NetWordPending))) {
        u16 w = (u16)((InpPadState[0][0] | (InpPadState[0][1] << 8)) & NetWordMask);
        if (NetChatTyping)
            w = NetWordIdle;
        else if (NetChatBlink < 8) {
            NetChatBlink++;
            w = NetWordIdle;
        }
        own = (u16)(w | NetWordPresent | NetWordPending);
        for (u8 c = 1; c < Spread(); c++) NetInputRing[(F + c) & RingMask][me] = (u16)(w | NetWordPresent);
    }
    // 2. A client sends its sample at once.
    if (!server && (own & NetWordPending)) {
        NetSendToServer(NetWords{false, F, 1, {(u16)(own & NetWordMask)}});
        own &= (u16)~NetWordPending;
    }
    // 3. What arrived meanwhile; a client silent too long is gone.
    if (server) {
        NetServerReceive(false);
        NetServerDropSilent();
    } else {
        NetClientReceive(false);
    }
    if (!NetActive || !NetGameRunning) return 0;
    // 4. The server forwards every frame a client has all the other words of.
    if (server) {
        for (u8 i = 1; i < n; i++) {
            u8 cursor = NetSendCursor[i] & RingMask;
            if (!NetPlayerJoined[i] || !FrameReadyFor(cursor, i)) continue;
            NetServerSendInputs(i, cursor);
            NetSendCursor[i] = (u8)((cursor + Spread()) & RingMask);
        }
    }
    // 5-6. An incomplete frame is not run; resend requests go out now and then.
    u8 f = NetFrame & RingMask;
    bool complete = server ? FrameReadyFor(f, 0xFF) : Present(f, 0);
    if (!complete) {
        if (!server && ++NetStallFrames >= NetStallLimit) {
            NetClientServerLeft();
            return 0;
        }
        if (NetResendCountdown == 0) {
            NetResendCountdown = (u8)(NetLatencyFrames() / 2 + 1);
            SendResendRequests(f, server);
        } else {
            NetResendCountdown--;
        }
        return 0;
    }
    // 7. The frame's words; the slot half a ring ahead is free again.
    NetResendCountdown = 0;
    if (!server) NetStallFrames = 0;
    for (u8 j = 0; j < n; j++) {
        NetFrameWords[j] = (u16)(NetInputRing[f][j] | NetWordPresent | NetWordPending);
        if (server) NetInputRing[f][j] &= (u16)~NetWordPending;
        u16& freed = NetInputRing[(f - 64) & RingMask][j];
        freed = server && j && !NetPlayerJoined[j] ? (u16)NetWordIdle : (u16)(freed & NetWordMask);
    }
    // 8-9.
    NetDecodeFrameWords();
    NetFrame = (u8)((f + 1) & RingMask);
    // 10. The chat line.
    if (NetChatTyping) {
        NetChatBlink++;
        OsdStatus((NetChatBlink & 16) ? ">%s " : ">%s_", NetChatText);
    } else if (NetChatText[0]) {
        SendChat(me, server);
    }
    return 1;
}

}  // namespace

void NetPrepareRing() {
    NetChatBlink = 8;  // no chat yet: the pad is sampled from the start
    u32 warm = NetLatencyFrames() * 4u;
    for (u32 f = 0; f < NetRingFrames; f++)
        for (u8 j = 0; j < NetMaxPlayers; j++)
            NetInputRing[f][j] = (u16)(f < warm ? NetWordIdle | NetWordPresent : NetWordIdle);
}

void NetForgetPlayer(u8 player) {
    if (player >= NetMaxPlayers) return;
    for (auto& slots : NetInputRing)
        if (!(slots[player] & NetWordPresent)) slots[player] = NetWordIdle;
}

void NetStoreWord(u8 frame, u8 player, u16 word, bool pending) {
    if (player >= NetMaxPlayers) return;
    u16 w = (u16)((word & NetWordMask) | NetWordPresent);
    NetInputRing[frame & RingMask][player] = pending ? (u16)(w | NetWordPending) : w;
    for (u8 c = 1; c < Spread(); c++) NetInputRing[(frame + c) & RingMask][player] = w;
}

void NetDecodeFrameWords() {
    u8 n = NetPlayers();
    if (NetShareMode == 0) {
        u8 tap = MultiTapType < 9 ? MultiTapType : 0;
        for (u8 j = 0; j < n; j++) {
            u8 s = NetPortMap[tap][j];
            InpPadState[s][0] = (u8)NetFrameWords[j];
            InpPadState[s][1] = (u8)((NetFrameWords[j] >> 8) | 0xC0);
        }
        return;
    }
    u8 p0 = 0, p1 = 0;
    for (u8 j = 0; j < n; j++) {
        p0 |= (u8)~NetFrameWords[j];
        p1 |= (u8)(~(NetFrameWords[j] >> 8) & 0x3F);
    }
    if ((p0 & 3) == 3) p0 &= (u8)~2;    // up wins over down
    if ((p0 & 12) == 12) p0 &= (u8)~8;  // left wins over right
    InpPadState[0][0] = (u8)~p0;
    InpPadState[0][1] = (u8)~p1;
    for (u8 s = 1; s < n; s++) {
        InpPadState[s][0] = NetShareMode == 2 ? (u8)~p0 : 0xFF;
        InpPadState[s][1] = NetShareMode == 2 ? (u8)~p1 : 0xFF;
    }
}

static int NetServerExchangeInputs();
static int NetClientExchangeInputs();

int NetExchangeInputs() {
    if (!NetGameRunning) return 0;
    return NetIsServer ? NetServerExchangeInputs() : NetClientExchangeInputs();
}

static int NetServerExchangeInputs() { return ExchangeStep(true); }
static int NetClientExchangeInputs() { return ExchangeStep(false); }

int NetServerSendInputs(u8 client, u8 frame) {
    if (client >= NetMaxPlayers || !NetPlayerJoined[client]) return 0;
    return NetSendToPlayer(client, WordsOf(frame, client, false)) ? 1 : 0;
}

int NetServerResendInputs(u8 client, u8 frame) {
    if (client >= NetMaxPlayers || !NetPlayerJoined[client]) return 0;
    return NetSendToPlayer(client, WordsOf(frame, client, true)) ? 1 : 0;
}

void NetShowChat(u8 author, const char* text) {
    if (author < NetMaxPlayers && NetPlayerNames[author][0])
        OsdMessage("<%s> %s", NetPlayerNames[author], text);
    else
        OsdMessage("<Player %d> %s", author + 1, text);
}

void NetChatKey(u32 c) {
    if (!NetChatTyping) {
        if (c == 9 && !NetChatLength) {
            NetChatTyping = 1;
            NetChatLength = 0;
            NetChatText[0] = 0;
            NetChatBlink = 0;
        }
        return;
    }
    if (c == 9) {
        NetChatTyping = 0;
        NetChatLength = 0;
        NetChatText[0] = 0;
    } else if (c == 13) {
        NetChatTyping = 0;
    } else if (c == 8) {
        if (NetChatLength) NetChatText[--NetChatLength] = 0;
    } else if (c >= 32 && c <= 127) {
        if (NetChatLength >= NetChatMaxChars) return;
        NetChatText[NetChatLength++] = (char)c;
        NetChatText[NetChatLength] = 0;
    } else {
        return;
    }
    NetChatBlink = 0;
}
