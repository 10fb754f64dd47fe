#pragma once

namespace lexibox::glyph {

// The code page 437 codes the screens draw, named after what they show.
// Code 0 shows as a blank, like the space, but is a cell the game cleared.
inline constexpr int kEmpty = 0;

inline constexpr int kFullBlock = 219;
inline constexpr int kUpperHalfBlock = 223;
inline constexpr int kSmallSquare = 254;
inline constexpr int kLeftGuillemet = 174;   // «
inline constexpr int kRightGuillemet = 175;  // »

// Single lines.
inline constexpr int kLineHorizontal = 196;
inline constexpr int kLineVertical = 179;
inline constexpr int kLineTopLeft = 218;
inline constexpr int kLineTopRight = 191;
inline constexpr int kLineBottomLeft = 192;
inline constexpr int kLineBottomRight = 217;

// Double lines.
inline constexpr int kDoubleHorizontal = 205;
inline constexpr int kDoubleVertical = 186;
inline constexpr int kDoubleTopLeft = 201;
inline constexpr int kDoubleTopRight = 187;
inline constexpr int kDoubleBottomLeft = 200;
inline constexpr int kDoubleBottomRight = 188;
inline constexpr int kDoubleTeeDown = 203;   // ╦
inline constexpr int kDoubleTeeUp = 202;     // ╩
inline constexpr int kDoubleTeeRight = 204;  // ╠

// Where double and single lines meet, named as Unicode names them.
inline constexpr int kDownSingleRightDouble = 213;     // ╒
inline constexpr int kDownSingleLeftDouble = 184;      // ╕
inline constexpr int kDownDoubleLeftSingle = 183;      // ╖
inline constexpr int kUpDoubleLeftSingle = 189;        // ╜
inline constexpr int kUpSingleHorizontalDouble = 207;  // ╧
inline constexpr int kDownSingleHorizontalDouble = 209;  // ╤
inline constexpr int kVerticalDoubleLeftSingle = 182;  // ╢

}  // namespace lexibox::glyph
