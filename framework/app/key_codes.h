#pragma once
// The keys the game names: the keyboard device's codes are the set-1 scan
// codes of the keys' places on the board (extended keys with bit 7 set).

namespace KeyCode {
inline constexpr int Escape = 0x01;
inline constexpr int Minus = 0x0C;
inline constexpr int Equals = 0x0D;
inline constexpr int Backspace = 0x0E;
inline constexpr int Tab = 0x0F;
inline constexpr int W = 0x11;
inline constexpr int P = 0x19;
inline constexpr int Enter = 0x1C;
inline constexpr int LeftCtrl = 0x1D;
inline constexpr int A = 0x1E;
inline constexpr int S = 0x1F;
inline constexpr int D = 0x20;
inline constexpr int H = 0x23;
inline constexpr int K = 0x25;
inline constexpr int LeftShift = 0x2A;
inline constexpr int V = 0x2F;
inline constexpr int RightShift = 0x36;
inline constexpr int Space = 0x39;
inline constexpr int PadMinus = 0x4A;
inline constexpr int PadPlus = 0x4E;
inline constexpr int PadEnter = 0x9C;
inline constexpr int RightCtrl = 0x9D;
inline constexpr int Home = 0xC7;
inline constexpr int Up = 0xC8;
inline constexpr int Left = 0xCB;
inline constexpr int Right = 0xCD;
inline constexpr int Down = 0xD0;
}  // namespace KeyCode
