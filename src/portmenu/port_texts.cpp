// SPDX-License-Identifier: MIT
#include "portmenu/port_texts.h"

#include "services/cp866.h"

namespace bumba {
namespace {

// Holds the menu's wording as one constant table per language and hands out the table, or a
// language's own name, on request. The tables are filled by position, so entries must follow the
// order of PortTexts, and the items, scalings and aspects that of their enums, because the menu
// uses enum values as indexes. A placed text gives row, column and colour before its words. Texts
// are in CP866, one byte to a character, which lets the menu work out columns from positions in a
// string.
constexpr PortTexts kRussian{
    {4, 16, 7, kText<"Параметры"_cp866>},
    {4, 15, 7, kText<"Изображение"_cp866>},
    {
        kText<"Язык"_cp866>,
        kText<"Громкость"_cp866>,
        kText<"Без звука"_cp866>,
        kText<"Изображение..."_cp866>,
        kText<"Пауза без фокуса"_cp866>,
        kText<"Помнить настройки"_cp866>,
        kText<"Клавиши"_cp866>,
        kText<"Назад в игру"_cp866>,
        kText<"Во весь экран"_cp866>,
        kText<"Размер окна"_cp866>,
        kText<"Масштаб"_cp866>,
        kText<"Пропорции"_cp866>,
        kText<"Назад"_cp866>,
    },
    kText<"да"_cp866>,
    kText<"нет"_cp866>,
    {kText<"чёткий"_cp866>, kText<"целый"_cp866>, kText<"весь"_cp866>},
    {kText<"4:3"_cp866>, kText<"8:5"_cp866>},
    {{
        {21, 6, 7, kText<"[↑] [↓] выбор  [←] [→] менять"_cp866>},
        {22, 7, 7, kText<"[enter] выбрать  [esc] назад"_cp866>},
    }},
    {4, 17, 7, kText<"Клавиши"_cp866>},
    {{
        {kText<"стрелки"_cp866>, kText<"угол, скорость"_cp866>},
        {kText<"цифры 8 2 4 6"_cp866>, kText<"как стрелки"_cp866>},
        {kText<"Enter"_cp866>, kText<"выбор, выстрел"_cp866>},
        {kText<"Esc"_cp866>, kText<"выход с экрана"_cp866>},
        {kText<"F1"_cp866>, kText<"помощь в бою"_cp866>},
        {kText<"F10"_cp866>, kText<"это меню"_cp866>},
        {kText<"F11, Alt+Enter"_cp866>, kText<"окно/весь экран"_cp866>},
        {kText<"F12"_cp866>, kText<"снимок экрана"_cp866>},
        {kText<"Pause"_cp866>, kText<"стоп и дальше"_cp866>},
        {},
        {kText<"Геймпад:"_cp866>, {}},
        {kText<"крестовина, стик"_cp866>, kText<"стрелки"_cp866>},
        {kText<"A, B"_cp866>, kText<"Enter, Esc"_cp866>},
        {kText<"Y, Back"_cp866>, kText<"F1"_cp866>},
        {kText<"Start, Guide"_cp866>, kText<"Pause, F10"_cp866>},
    }},
    {22, 15, 7, kText<"[esc] назад"_cp866>},
};

// The same shape as the Russian table, entry for entry, but titles and hints have columns of their
// own, set by their length to centre them near column 20: "Options" covers 17 to 23, "Параметры"
// 16 to 24. An item label starts at column 5 and its value at 26, so 20 characters is the most
// that leaves a gap.
constexpr PortTexts kEnglish{
    {4, 17, 7, kText<"Options"_cp866>},
    {4, 17, 7, kText<"Picture"_cp866>},
    {
        kText<"Language"_cp866>,
        kText<"Volume"_cp866>,
        kText<"Mute"_cp866>,
        kText<"Picture..."_cp866>,
        kText<"Pause when inactive"_cp866>,
        kText<"Remember settings"_cp866>,
        kText<"Keys"_cp866>,
        kText<"Back to the game"_cp866>,
        kText<"Fullscreen"_cp866>,
        kText<"Window size"_cp866>,
        kText<"Scaling"_cp866>,
        kText<"Aspect"_cp866>,
        kText<"Back"_cp866>,
    },
    kText<"yes"_cp866>,
    kText<"no"_cp866>,
    {kText<"sharp"_cp866>, kText<"whole"_cp866>, kText<"fill"_cp866>},
    {kText<"4:3"_cp866>, kText<"8:5"_cp866>},
    {{
        {21, 7, 7, kText<"[↑] [↓] pick  [←] [→] change"_cp866>},
        {22, 8, 7, kText<"[enter] choose  [esc] back"_cp866>},
    }},
    {4, 19, 7, kText<"Keys"_cp866>},
    {{
        {kText<"cursor keys"_cp866>, kText<"aim, speed, menus"_cp866>},
        {kText<"keypad 8 2 4 6"_cp866>, kText<"as cursor keys"_cp866>},
        {kText<"Enter"_cp866>, kText<"choose, fire"_cp866>},
        {kText<"Esc"_cp866>, kText<"leave a screen"_cp866>},
        {kText<"F1"_cp866>, kText<"help in battle"_cp866>},
        {kText<"F10"_cp866>, kText<"this menu"_cp866>},
        {kText<"F11, Alt+Enter"_cp866>, kText<"window/fullscreen"_cp866>},
        {kText<"F12"_cp866>, kText<"screenshot"_cp866>},
        {kText<"Pause"_cp866>, kText<"stop, go on"_cp866>},
        {},
        {kText<"Gamepad:"_cp866>, {}},
        {kText<"d-pad, stick"_cp866>, kText<"cursor keys"_cp866>},
        {kText<"A, B"_cp866>, kText<"Enter, Esc"_cp866>},
        {kText<"Y, Back"_cp866>, kText<"F1"_cp866>},
        {kText<"Start, Guide"_cp866>, kText<"Pause, F10"_cp866>},
    }},
    {22, 16, 7, kText<"[esc] back"_cp866>},
};

}  // namespace

// Any language but kEnglish gets the Russian table. The reference stays good for the whole run,
// since both tables are constants at namespace scope.
const PortTexts& PortTextsFor(Language language) {
  return language == Language::kEnglish ? kEnglish : kRussian;
}

// Kept apart from the tables because the name depends on the language asked about, not on the one
// the menu is shown in.
std::string_view LanguageName(Language language) {
  return language == Language::kEnglish ? kText<"English"_cp866> : kText<"Русский"_cp866>;
}

}  // namespace bumba
