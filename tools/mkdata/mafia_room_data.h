#pragma once
// The Don's room's sample data: the room scene (a back wall and floor in
// solid unlit colours, "Camera01", "Dynamic_spot" and the figures'
// locators), the Don's model with its idle, the dialogue texts file and its
// named texts, the panels' pictures in distinct solid colours (the topic
// menu's with the topics' names), the money noises and the room's track.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/caption_picture.h"

inline constexpr char kMkdataMafiaRoomFile[] = "Menus/Mafia GUI/wld_menu_mafiaroom.rws";
inline constexpr char kMkdataDonFile[] = "Customers/Models/chr_ma01_don.rws";
inline constexpr char kMkdataMafiaTextsFile[] = "Menus/BlackBook/mafia.xml";
inline constexpr int kMkdataMafiaNodes = 30;

// R, G, B, A: the back wall and the floor (they meet on row 480 of a
// 1024 x 768 screen) filling the camera's view behind the panels,
// the dialogue panel's eight pieces in their order (corners, then left,
// right, top and bottom borders, each 16 x 16) and the topic menu's picture.
inline constexpr uint32_t kMkdataMafiaWallRgba = 0x604830FFu;
inline constexpr uint32_t kMkdataMafiaFloorRgba = 0x403020FFu;
inline constexpr uint32_t kMkdataMafiaPieceRgba[8] = {0xC02020FFu, 0x20C020FFu, 0x2020C0FFu,
                                                      0xC0C020FFu, 0xC020C0FFu, 0x20C0C0FFu,
                                                      0xE08040FFu, 0x4080E0FFu};
inline constexpr int32_t kMkdataMafiaPieceSide = 16;
inline constexpr uint32_t kMkdataMafiaMenuRgba = 0x305070FFu;
// The topics' names the menu's picture wears, in the buttons' order (their
// dialogue states from the loan on), each in its button's box.
inline constexpr const char* kMkdataMafiaTopicWords[] = {
    "Loan", "Protection", "Give-aways", "His girl", "Contract", "Tribute", "Hit", "Contacts"};
CaptionBox Mkdata_MafiaTopicBox(int topic);

// The language table's name of dialogue text i ("MafiaNode07Xml").
std::string Mkdata_MafiaNodeName(int index);
// "group entry name text" lines: the named dialogue texts and the room's
// numbered ones (its buttons' 9728-9730 and 9743 come with the contacts
// book's).
std::vector<std::string> Mkdata_MafiaRoomTexts();
// Through the caller's started engine; false when a file cannot be written.
bool Mkdata_WriteMafiaRoom(const std::string& dir);

// The pieces of the room scene; tests leave some out.
struct MkdataMafiaRoomPieces {
    bool world = true;
    bool camera = true;
    bool spot = true;
    bool locators = true;
};
// The room scene alone, over the data directory's; through the caller's
// started engine, else one of its own.
bool Mkdata_WriteMafiaRoomScene(const std::string& dir, const MkdataMafiaRoomPieces& pieces);
