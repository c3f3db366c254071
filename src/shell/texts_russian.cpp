// SPDX-License-Identifier: MIT
// The game's own texts, as it was released: every row, column and colour is the original's.
#include "shell/texts.h"

namespace bumba {
namespace {

// Holds the Russian text set in the same shape as the English one: tables for the screens, joined
// in kRussian and reached only through RussianTexts. Blanks, punctuation and spelling are data
// here and stay as they are. The columns of red key names depend on the length of the Russian
// words before them, so they differ from the English ones. Lines are cut and placed by hand; no
// code here measures or wraps them.
constexpr float kLabel = 3;    // a page's release label
constexpr float kHeading = 4;  // section headings
constexpr float kEntry = 7;    // the entries under them
constexpr float kSettingsColumn = 17;

// "Начать", 6 long from 17, and "Выход из игры", 13 long from 14, share a centre at 20 with half
// the length rounded down: 17 + 3 and 14 + 6. The third item, 22 long from 12, is centred on 23
// instead, and its English counterpart follows it there.
constexpr MainMenuTexts kMainMenu{
    {2, 33, 3, kText<"Beta 7a"_cp866>},
    {5, 12, 4, kText<"БУМБАРАБАНОВКА ||"_cp866>},
    {{
        {10, 17, kText<"Начать"_cp866>},
        {11, 13, kText<"Настройки игры"_cp866>},
        {12, 12, kText<"Доп. возможности (нет)"_cp866>},
        {13, 16, kText<"Справка"_cp866>},
        {14, 14, kText<"Выход из игры"_cp866>},
    }},
};

// "Клавиши [" is 9 wide from 3, so the up arrow is on 12, and the down arrow on 12 + 1 + 5 = 18.
// The leading blank on row 22 counts too: with it " Клавиша [" is 10 wide, which puts "enter" on
// 13.
constexpr MenuHintTexts kMenuHints = {{
    {23, 10, 7, kText<"Жми [esc] для выхода"_cp866>},
    {21, 3, 7, kText<"Клавиши ["_cp866>, false},
    {kContinues, 0, 0, kUpArrowGlyph, false},
    {kContinues, 0, 0, kText<"] и ["_cp866>, false},
    {kContinues, 0, 0, kDownArrowGlyph, false},
    {kContinues, 0, 0, kText<"] для выбора в меню"_cp866>},
    {21, 12, 4, kUpArrowGlyph},
    {21, 18, 4, kDownArrowGlyph},
    {23, 15, 4, kText<"esc"_cp866>},
    {22, 3, 7, kText<" Клавиша [enter] для выбора в меню"_cp866>},
    {22, 13, 4, kText<"enter"_cp866>},
}};

// The title brings its own colour as a third number; the items have only row and column. The blank
// that ends the last item is part of its text.
constexpr SettingsTexts kSettings{
    {2, 14, 7, kText<"Настройки игры"_cp866>},
    {{
        {10, kSettingsColumn, kText<"Игрок"_cp866>},
        {11, kSettingsColumn, kText<"Снаряд"_cp866>},
        {12, kSettingsColumn, kText<"Огрождение"_cp866>},
        {13, kSettingsColumn, kText<"Звук"_cp866>},
        {14, kSettingsColumn, kText<"Выйти "_cp866>},
    }},
    kText<"Включён"_cp866>,
    kText<"Выключен"_cp866>,
};

// "Клавиши [" starts at 2 here, so the arrows are on 2 + 9 = 11 and 11 + 1 + 5 = 17. "Жми [" is 5
// wide from 11, so "esc" is on 16.
constexpr PageHintTexts kPageHints = {{
    {22, 2, 7, kText<"Клавиши ["_cp866>, false},
    {kContinues, 0, 0, kUpArrowGlyph, false},
    {kContinues, 0, 0, kText<"] и ["_cp866>, false},
    {kContinues, 0, 0, kDownArrowGlyph, false},
    {kContinues, 0, 0, kText<"] для выбора страницы"_cp866>},
    {22, 11, 4, kUpArrowGlyph},
    {22, 17, 4, kDownArrowGlyph},
    {23, 11, 7, kText<"Жми [esc] для выхода"_cp866>},
    {23, 16, 4, kText<"esc"_cp866>},
}};

// The entry on row 16 is 38 characters long, and no entry on the five pages is longer.
constexpr std::array kPage1 = {
    PageLine{4, kLabel, kText<"Beta 3"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Окно справка "_cp866>},
    PageLine{8, kEntry, kText<"Модель танка"_cp866>},
    PageLine{9, kEntry, kText<"Можно производить пять выстрелов ../5"_cp866>},
    PageLine{10, kEntry, kText<"(по очереди)"_cp866>},
    PageLine{11, kEntry, kText<"Снаряд не улетает за пределы экрана"_cp866>},
    PageLine{12, kEntry, kText<"Угол и скорость определяются курсором"_cp866>},
    PageLine{13, kEntry, kText<"Возможность выхода при игре [esc]"_cp866>},
    PageLine{14, kEntry, kText<"Максимальная скорость 600"_cp866>},
    PageLine{15, kEntry, kText<"Максимальный угол 70"_cp866>},
    PageLine{16, kEntry, kText<"Скорость и угол не могут быть меньше 0"_cp866>},
    PageLine{17, kEntry, kText<"Если снаряд ниже линии земли , то"_cp866>},
    PageLine{18, kEntry, kText<"производится взрыв"_cp866>},
};

// Row 11 is left out so that the second heading stands apart from the section above. Rows are
// absolute, so an entry put in between means renumbering those below it.
constexpr std::array kPage2 = {
    PageLine{4, kLabel, kText<"Beta 4"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Новый снаряд"_cp866>},
    PageLine{8, kEntry, kText<"Гравитация увеличилась"_cp866>},
    PageLine{9, kEntry, kText<"Случайное расположение техноря"_cp866>},
    PageLine{10, kEntry, kText<"Помощь при игре (пока неработает)"_cp866>},
    PageLine{12, kHeading, kText<"Исправлено :"_cp866>},
    PageLine{13, kEntry, kText<"Глюк с потсчётом выстрелов"_cp866>},
    PageLine{14, kEntry, kText<"Частично глюк с выводом статистики"_cp866>},
};

constexpr std::array kPage3 = {
    PageLine{4, kLabel, kText<"Beta 5"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Окно настройки игры"_cp866>},
    PageLine{8, kEntry, kText<"Помощь при игре"_cp866>},
    PageLine{9, kEntry, kText<"Новые настройки в меню настроек"_cp866>},
    PageLine{10, kEntry, kText<"Можно выйти из игры во время "_cp866>},
    PageLine{11, kEntry, kText<"полёта снаряда"_cp866>},
    PageLine{12, kEntry, kText<"Колючая проволока в пределах которой"_cp866>},
    PageLine{13, kEntry, kText<"находится технарь"_cp866>},
};

// With its length deduced, this page of 6 lines has another array type than the first with 14;
// kChangeLog accepts both.
constexpr std::array kPage4 = {
    PageLine{4, kLabel, kText<"Beta 6"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Звук"_cp866>},
    PageLine{8, kEntry, kText<"Новые настройки в меню настроек"_cp866>},
    PageLine{9, kEntry, kText<"Мина при соприкосновении с которой "_cp866>},
    PageLine{10, kEntry, kText<"происходит взрыв двойной мощьности"_cp866>},
};

// Rows 13 and 17 are the gaps between the three sections.
constexpr std::array kPage5 = {
    PageLine{4, kLabel, kText<"Beta 7a"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Новый интерфейс "_cp866>},
    PageLine{8, kEntry, kText<"Во время полёта снаряда можно выбирать"_cp866>},
    PageLine{9, kEntry, kText<"новую скорость и угол"_cp866>},
    PageLine{10, kEntry, kText<"Чисто 'левый' чувак которого "_cp866>},
    PageLine{11, kEntry, kText<"можно загасить (в будущем он будет"_cp866>},
    PageLine{12, kEntry, kText<"отсреливаться , типа защита)"_cp866>},
    PageLine{14, kHeading, kText<"Мысль :"_cp866>},
    PageLine{15, kEntry, kText<"Переписать эту игру под Future Library"_cp866>},
    PageLine{16, kEntry, kText<"в 1024x768 и с мышью"_cp866>},
    PageLine{18, kHeading, kText<"BUGS :"_cp866>},
    PageLine{19, kEntry, kText<"Иногда глючит мина"_cp866>},
    PageLine{20, kEntry, kText<"Глючит статистика"_cp866>},
    PageLine{21, kEntry, kText<"Всё что может,то и глючит :)"_cp866>},
};

// Title and page are paired by hand: the number in the title has to agree with the page beside it,
// since neither is worked out from the other.
constexpr ChangeLogTexts kChangeLog{
    kText<"Справка"_cp866>,
    {{
        {kText<"Страница 1 из 5"_cp866>, kPage1},
        {kText<"Страница 2 из 5"_cp866>, kPage2},
        {kText<"Страница 3 из 5"_cp866>, kPage3},
        {kText<"Страница 4 из 5"_cp866>, kPage4},
        {kText<"Страница 5 из 5"_cp866>, kPage5},
    }},
};

// The second line is 38 long with its closing blank and starts at 2, so it reaches column 39, the
// furthest right of the five. The bracketed keys have no red copies here.
constexpr BattleHelpTexts kBattleHelp{
    kText<"Помощь"_cp866>,
    kText<"Страница 1 из 1"_cp866>,
    {{
        {4, 2, 7, kText<"Клавиша [esc] для выхода из игры/меню"_cp866>},
        {5, 2, 7, kText<"Для выстрела нужно выбрать скорость и "_cp866>},
        {6, 2, 7, kText<"угол , а потом нажать[enter]"_cp866>},
        {7, 2, 7, kText<"Выбор скорости и угла производится"_cp866>},
        {8, 2, 7, kText<"курсором на клавиатуре"_cp866>},
    }},
};

// "Кончились снаряды" is 17 wide from 12 and "Жми [enter]" 11 wide from 15, so both have column 20
// in the middle. "Жми [" is 5 wide, which puts the red "F1" on 12 + 5 = 17 and "enter" on 15 + 5 =
// 20.
constexpr BattleTexts kBattle{
    {{
        {23, 12, 7, kText<"Жми [F1] для помощи"_cp866>},
        {23, 17, 4, kText<"F1"_cp866>},
    }},
    {kText<"Угол:"_cp866>, kText<"Скорость:"_cp866>, kText<"Выстрелы:"_cp866>, kText<"/ 5"_cp866>},
    {{
        {10, 12, 7, kText<"Кончились снаряды"_cp866>},
        {11, 15, 7, kText<"Жми [enter]"_cp866>},
        {11, 20, 4, kText<"enter"_cp866>},
    }},
};

// On the red box of the text screen, which spans rows 8-16 and columns 3-38.
constexpr CreditsTexts kCredits = {{
    {9, 13, 14, kText<"Бумбарабановка ||"_cp866>},
    {10, 4, 14, kText<"----------------------------------"_cp866>},
    {12, 5, 11, kText<"Спасибо, что играли!"_cp866>},
    {15, 17, 11, kText<"Beta 7a   18.04.2002"_cp866>},
}};

// The tables are taken by position, so their order here has to follow the members of GameTexts.
constexpr GameTexts kRussian{
    kMainMenu, kMenuHints, kSettings, kPageHints, kChangeLog, kBattleHelp, kBattle, kCredits,
};

}  // namespace

// Every call gives the same object, so a reference kept by a caller stays good until the program
// ends.
const GameTexts& RussianTexts() { return kRussian; }

}  // namespace bumba
