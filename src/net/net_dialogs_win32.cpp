// The create and join dialogs. Their network loops run inside the button handlers and pump
// window messages themselves; the focus moving to Start or Cancel is how a click ends them.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <initializer_list>

#include "common/strfmt.h"
#include "net/net.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/messages.h"
#include "net/net_settings.h"

INT_PTR CALLBACK NetJoinDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK NetCreateDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
int NetJoinRun(HWND dialog);

namespace {

enum : int {
    IdName = 1139,
    IdServer = 1140,
    IdJoin = 1142,
    IdCancel = 1143,
    IdCreate = 1146,
    IdUpDown = 1147,
    IdPlayersEdit = 1149,
    IdStart = 1151,
    IdStatus = 1152,
    IdLine0 = 1153,
    IdLatency = 1161,
    IdQualityMedium = 1164,
    IdQualityHigh = 1165,
    IdQualityPoor = 1166,
    IdDelay = 1167,
    IdShare = 1168,
};

// The most players each multitap takes.
const u8 kMostPlayers[9] = {2, 5, 5, 8, 4, 2, 2, 2, 4};

void SetLine(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

void ClearLines(HWND dialog) {
    SetLine(dialog, IdStatus, "");
    for (int i = 0; i < NetMaxPlayers; i++) SetLine(dialog, IdLine0 + i, "");
}

// NetplayName holds up to 12 characters; an empty one takes the logon name.
void ShowName(HWND dialog) {
    if (!NetplayName[0]) {
        char user[64] = {};
        DWORD n = sizeof user;
        if (GetUserNameA(user, &n)) memcpy(NetplayName, user, strnlen(user, NetNameChars));
    }
    char name[NetNameChars + 1] = {};
    memcpy(name, NetplayName, NetNameChars);
    SendDlgItemMessageA(dialog, IdName, EM_LIMITTEXT, NetNameChars, 0);
    SetDlgItemTextA(dialog, IdName, name);
}

void ReadName(HWND dialog, char* slot) {
    char name[NetNameChars + 1] = {};
    GetDlgItemTextA(dialog, IdName, name, sizeof name);
    memset(NetplayName, 0, sizeof NetplayName);
    memcpy(NetplayName, name, strnlen(name, NetNameChars));
    if (slot) {
        memset(slot, 0, NetNameSize);
        memcpy(slot, name, strnlen(name, NetNameChars));
    }
}

void ShowDelay(HWND dialog) {
    char text[16];
    StrFormat(text, sizeof text, "%d", NetplayLatency * 1000 / (SysFrameRate ? SysFrameRate : 60));
    SetLine(dialog, IdDelay, text);
}

bool LobbyLeave(void* dialog) {
    HWND focus = GetFocus();
    return focus == GetDlgItem((HWND)dialog, IdStart) || focus == GetDlgItem((HWND)dialog, IdCancel);
}

void LobbyShowLine(void* dialog, u8 player, const char* text) {
    SetLine((HWND)dialog, IdLine0 + player, text);
}

// The player left the join dialog while a join ran (Отмена or Esc): it closes, nothing to say.
bool joinLeft;

// No session: the join was refused or failed, or the server went away before the start. The
// reason, if any, and the join button for another try.
int JoinEnded(HWND dialog) {
    if (joinLeft) return 0;
    static const char* const kReasons[] = {"", "(\xC8\xE3\xF0\xE0 \xF3\xE6\xE5 \xED\xE0\xF7\xE0\xF2\xE0)",
                                           "(\xD0\xE0\xE7\xED. \xE2\xE5\xF0\xF1\xE8\xE8)",
                                           "(\xD0\xE0\xE7\xED. ROM)", "(Game is full)"};
    ClearLines(dialog);
    SetLine(dialog, IdStatus, "\xCD\xE5 \xF1\xEE\xE5\xE4\xE8\xED\xFF\xE5\xF2\xF1\xFF.");  // "Не соединяется."
    SetLine(dialog, IdLine0, NetJoinResult <= 4 ? kReasons[NetJoinResult] : "");
    EnableWindow(GetDlgItem(dialog, IdJoin), TRUE);
    // Disabling the join button took the focus from the dialog: its keys would come as
    // system keys, which no dialog key (Esc, Enter, Tab) answers.
    HWND focus = GetFocus();
    if (!focus || !IsChild(dialog, focus))
        SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IdJoin), TRUE);
    return 0;
}

u8 Quality(HWND dialog) {
    if (IsDlgButtonChecked(dialog, IdQualityPoor)) return 2;
    if (IsDlgButtonChecked(dialog, IdQualityMedium)) return 1;
    return 0;
}

}  // namespace

int NetJoinShow() {
    return (int)DialogBoxParamA((HINSTANCE)WinInstance, MAKEINTRESOURCEA(133), (HWND)WinMainWindow,
                                NetJoinDlgProc, 0);
}

int NetCreateShow() {
    return (int)DialogBoxParamA((HINSTANCE)WinInstance, MAKEINTRESOURCEA(134), (HWND)WinMainWindow,
                                NetCreateDlgProc, 0);
}

int NetJoinRun(HWND dialog) {
    char host[sizeof NetplayServer];
    if (!NetServerHost(NetplayServer, host, sizeof host)) {
        // Nothing to try: said at once, with the field to type the server in.
        ClearLines(dialog);
        SetLine(dialog, IdStatus,
                "\xD3\xEA\xE0\xE6\xE8\xF2\xE5 \xF1\xE5\xF0\xE2\xE5\xF0.");  // "Укажите сервер."
        SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IdServer), TRUE);
        return 0;
    }
    SetLine(dialog, IdStatus, "\xD1\xEE\xE5\xE4\xE8\xED\xE5\xED\xE8\xE5...");  // "Соединение..."
    SetLine(dialog, IdLine0, "");
    joinLeft = false;
    EnableWindow(GetDlgItem(dialog, IdJoin), FALSE);
    NetJoinResult = NetJoinNone;
    bool open = false;
    for (int i = 0; i < 8 && !open; i++) open = NetClientOpen();
    if (!open || !NetClientConnect() || !NetActive || !NetIsClient) return JoinEnded(dialog);
    // "Соединено. Ждем начала игры."
    SetLine(
        dialog, IdStatus,
        "\xD1\xEE\xE5\xE4\xE8\xED\xE5\xED\xEE. \xC6\xE4\xE5\xEC \xED\xE0\xF7\xE0\xEB\xE0 \xE8\xE3\xF0\xFB.");
    SetFocus(GetDlgItem(dialog, IdStatus));
    for (u8 k = 0;; k = (u8)((k + 1) % NetMaxPlayers)) {
        if (GetFocus() == GetDlgItem(dialog, IdCancel)) {
            NetClientClose();
            return 0;
        }
        // The server's drop notice, or its address unreachable: the wait is over.
        if (!NetActive || !NetIsClient) return JoinEnded(dialog);
        if (NetGameRunning) return 1;
        int r = NetSocket.wait(NetClientSocket, 40000);
        if (r < 0) {
            NetClientClose();
            return JoinEnded(dialog);
        }
        if (r > 0) {
            NetClientReceive(true);
            continue;
        }
        char line[40];
        NetPlayerLine(k, line, sizeof line);
        SetLine(dialog, IdLine0 + k, line);
        NetSocket.pump();
    }
}

INT_PTR CALLBACK NetJoinDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        NetClientClose();
        ClearLines(dialog);
        ShowName(dialog);
        SendDlgItemMessageA(dialog, IdServer, EM_LIMITTEXT, sizeof NetplayServer - 1, 0);
        SetDlgItemTextA(dialog, IdServer, NetplayServer);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case IdJoin:
            ReadName(dialog, nullptr);
            GetDlgItemTextA(dialog, IdServer, NetplayServer, sizeof NetplayServer);
            if (NetJoinRun(dialog)) EndDialog(dialog, 0);
            return TRUE;
        case IdCancel:
        case IDCANCEL:
            // Also from inside a join's loop: closing the client ends the loop at once.
            joinLeft = true;
            NetClientClose();
            EndDialog(dialog, 1);
            return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK NetCreateDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            NetServerClose();
            u8 most = kMostPlayers[MultiTapType < 9 ? MultiTapType : 0];
            SendDlgItemMessageA(dialog, IdLatency, TBM_SETRANGE, TRUE, MAKELONG(1, 16));
            SendDlgItemMessageA(dialog, IdLatency, TBM_SETPOS, TRUE, NetplayLatency);
            // The range runs from the most players down to 2, so the up arrow lowers the count.
            SendDlgItemMessageA(dialog, IdUpDown, UDM_SETBUDDY, (WPARAM)GetDlgItem(dialog, IdPlayersEdit), 0);
            SendDlgItemMessageA(dialog, IdUpDown, UDM_SETRANGE, 0, MAKELONG(2, most));
            SendDlgItemMessageA(dialog, IdUpDown, UDM_SETPOS, 0, MAKELONG(NetplayPlayers, 0));
            const char* const shares[] = {"Normal Play", "\xCE\xE1\xF9\xE8\xE9 \xEF\xEE\xF0\xF2 1",
                                          "\xCE\xE1\xF9\xE8\xE5 \xE2\xF1\xE5"};
            for (const char* s : shares) SendDlgItemMessageA(dialog, IdShare, CB_ADDSTRING, 0, (LPARAM)s);
            SendDlgItemMessageA(dialog, IdShare, CB_SETCURSEL, 0, 0);
            NetShareMode = 0;
            const int radios[3] = {IdQualityHigh, IdQualityMedium, IdQualityPoor};
            CheckRadioButton(dialog, IdQualityMedium, IdQualityPoor,
                             radios[NetplayBandwidth <= 2 ? NetplayBandwidth : 1]);
            EnableWindow(GetDlgItem(dialog, IdCreate), TRUE);
            EnableWindow(GetDlgItem(dialog, IdStart), FALSE);
            ClearLines(dialog);
            // "Создайте сервер (кн. Создать)..", "Подождите остальных.", "Жмите "Начать" для старта!"
            SetLine(dialog, IdLine0,
                    "\xD1\xEE\xE7\xE4\xE0\xE9\xF2\xE5 \xF1\xE5\xF0\xE2\xE5\xF0 (\xEA\xED. "
                    "\xD1\xEE\xE7\xE4\xE0\xF2\xFC)..");
            SetLine(dialog, IdLine0 + 1,
                    "\xCF\xEE\xE4\xEE\xE6\xE4\xE8\xF2\xE5 \xEE\xF1\xF2\xE0\xEB\xFC\xED\xFB\xF5.");
            SetLine(
                dialog, IdLine0 + 2,
                "\xC6\xEC\xE8\xF2\xE5 \"\xCD\xE0\xF7\xE0\xF2\xFC\" \xE4\xEB\xFF \xF1\xF2\xE0\xF0\xF2\xE0!");
            ShowDelay(dialog);
            ShowName(dialog);
            return TRUE;
        }
        case WM_HSCROLL:
            if ((HWND)lParam == GetDlgItem(dialog, IdLatency)) {
                NetplayLatency = (u8)SendDlgItemMessageA(dialog, IdLatency, TBM_GETPOS, 0, 0);
                ShowDelay(dialog);
            }
            return TRUE;
        case WM_COMMAND: break;
        default: return FALSE;
    }
    switch (LOWORD(wParam)) {
        case IdCreate: {
            NetplayPlayers = (u8)LOWORD(SendDlgItemMessageA(dialog, IdUpDown, UDM_GETPOS, 0, 0));
            ReadName(dialog, NetPlayerNames[0]);
            for (int id : {IdCreate, IdUpDown, IdPlayersEdit, IdName})
                EnableWindow(GetDlgItem(dialog, id), FALSE);
            EnableWindow(GetDlgItem(dialog, IdStart), TRUE);
            ClearLines(dialog);
            SetLine(dialog, IdStatus, "\xCE\xE6\xE8\xE4\xE0\xED\xE8\xE5 \xE8\xE3\xF0\xEE\xEA\xEE\xE2...");
            NetLobbyLeave = LobbyLeave;
            NetLobbyShowLine = LobbyShowLine;
            int result = NetLobbyRun(dialog);
            NetLobbyLeave = nullptr;
            NetLobbyShowLine = nullptr;
            if (!result && NetServerPortTaken) {
                // Nothing was opened: the player may free the port and create again, or cancel.
                char text[64];
                // "Порт UDP %u занят другой программой."
                StrFormat(text, sizeof text,
                          "\xCF\xEE\xF0\xF2 UDP %u \xE7\xE0\xED\xFF\xF2 \xE4\xF0\xF3\xE3\xEE\xE9 "
                          "\xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xEE\xE9.",
                          (unsigned)NetServerPort);
                SetLine(dialog, IdStatus, text);
                for (int id : {IdCreate, IdUpDown, IdPlayersEdit, IdName})
                    EnableWindow(GetDlgItem(dialog, id), TRUE);
                EnableWindow(GetDlgItem(dialog, IdStart), FALSE);
                return TRUE;
            }
            if (!result) {
                NetServerClose();
                EndDialog(dialog, 1);
                return TRUE;
            }
            ClearLines(dialog);
            // The server's pads are fixed for the game: three buttons unless six.
            if (Joystick1Type != 2) Joystick1Type = 1;
            for (u8* t : {&Joystick2Type, &Joystick1bType, &Joystick1cType, &Joystick1dType, &Joystick2bType,
                          &Joystick2cType, &Joystick2dType})
                *t = Joystick1Type;
            return TRUE;
        }
        case IdStart:
            NetplayLatency = (u8)SendDlgItemMessageA(dialog, IdLatency, TBM_GETPOS, 0, 0);
            NetplayBandwidth = Quality(dialog);
            NetShareMode = (u8)SendDlgItemMessageA(dialog, IdShare, CB_GETCURSEL, 0, 0);
            if (NetShareMode > 2) NetShareMode = 0;
            NetServerStartGame();
            EndDialog(dialog, 0);
            return TRUE;
        case IdCancel:
        case IDCANCEL:
            NetplayPlayers = (u8)LOWORD(SendDlgItemMessageA(dialog, IdUpDown, UDM_GETPOS, 0, 0));
            NetServerClose();
            EndDialog(dialog, 1);
            return TRUE;
    }
    return FALSE;
}
