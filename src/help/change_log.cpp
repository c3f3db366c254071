// SPDX-License-Identifier: MIT
#include <array>
#include <span>

#include "help/page_chrome.h"
#include "services/numbers.h"
#include "shell/feedback.h"
#include "shell/screen_text.h"
#include "shell/screens.h"

namespace bumba {
namespace {

constexpr std::string_view kTitle = kText<"Справка"_cp866>;
constexpr float kTextColumn = 2;
constexpr float kLabel = 3;    // the release label
constexpr float kHeading = 4;  // section headings
constexpr float kEntry = 7;    // the entries under them

struct PageLine {
  float row = 0;
  float colour = 0;
  std::string_view text{};
};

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

constexpr std::array kPage4 = {
    PageLine{4, kLabel, kText<"Beta 6"_cp866>},
    PageLine{6, kHeading, kText<"Добавлено :"_cp866>},
    PageLine{7, kEntry, kText<"Звук"_cp866>},
    PageLine{8, kEntry, kText<"Новые настройки в меню настроек"_cp866>},
    PageLine{9, kEntry, kText<"Мина при соприкосновении с которой "_cp866>},
    PageLine{10, kEntry, kText<"происходит взрыв двойной мощьности"_cp866>},
};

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

struct NotesPage {
  std::string_view indicator{};
  std::span<const PageLine> lines{};
};

constexpr std::array kPages = {
    NotesPage{kText<"Страница 1 из 5"_cp866>, kPage1}, NotesPage{kText<"Страница 2 из 5"_cp866>, kPage2},
    NotesPage{kText<"Страница 3 из 5"_cp866>, kPage3}, NotesPage{kText<"Страница 4 из 5"_cp866>, kPage4},
    NotesPage{kText<"Страница 5 из 5"_cp866>, kPage5},
};
constexpr float kPageCount = static_cast<float>(kPages.size());

// The pages form a ring: after the last comes the first and before the first the last.
float TurnedPage(float page, float step) {
  const float turned = page + step;
  if (turned > kPageCount) return 1;
  if (turned < 1) return kPageCount;
  return turned;
}

void DrawPage(Services& services, GameState& state, const NotesPage& page) {
  DrawPageChrome(services, state, page.indicator, kTitle);
  for (const PageLine& line : page.lines) {
    PrintAt(services.display, {line.row, kTextColumn, line.colour, line.text});
  }
}

}  // namespace

ScreenId RunChangeLog(Services& services, GameState& state) {
  // A visit that does not name a page of its own starts at the first one.
  if (!(state.menus.ChangeLogPage >= 1 && state.menus.ChangeLogPage <= kPageCount)) {
    state.menus.ChangeLogPage = 1;
  }
  const float page = state.menus.ChangeLogPage;
  DrawPage(services, state, kPages[static_cast<std::size_t>(RoundHalfEven(page)) - 1]);
  for (;;) {
    const KeyCode key = services.PollKey();
    if (key == keys::kEsc) {
      SelectBeep(services, state);
      state.menus.ChangeLogPage = 0;  // the page is not remembered between visits
      return ScreenId::kMainMenu;
    }
    if (key == keys::kDown || key == keys::kUp) {
      MoveBeep(services, state);
      state.menus.ChangeLogPage = TurnedPage(page, key == keys::kDown ? 1.0F : -1.0F);
      return ScreenId::kChangeLog;  // the next page is drawn afresh
    }
  }
}

}  // namespace bumba
