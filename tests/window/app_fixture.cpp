#include "app_fixture.h"

#include "window/dnd_probe.h"

namespace valmoro::test {

void AppTest::build(bool admin) {
  build_with(
      [this](std::string_view path) {
        deleted.emplace_back(path);
        if (outcomes.empty()) return next_outcome;
        DeleteOutcome outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
      },
      admin);
}

void AppTest::build_with(Deleter deleter, bool admin) {
  AppDialogs dialogs;
  dialogs.show_warning = [this](const std::string& title, const std::string& message) {
    warnings.push_back({title, message});
  };
  dialogs.ask_yes_no = [this](const std::string& title, const std::string& message) {
    questions.push_back({title, message});
    if (answers.empty()) return answer_yes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  };
  dialogs.choose_file = [this](const std::string& title) {
    dialog_titles.push_back(title);
    return file_choice;
  };
  dialogs.choose_folder = [this](const std::string& title) {
    dialog_titles.push_back(title);
    return folder_choice;
  };
  // Drops as far as this process's probe has decided: only the drop tests probe first.
  app = std::make_unique<App>(
      root, HAS_DND, std::move(dialogs), std::move(deleter), [admin] { return admin; }, restart,
      close);
  tk({"update"});
}

}  // namespace valmoro::test
