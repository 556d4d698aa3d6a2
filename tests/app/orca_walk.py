#!/usr/bin/python3
"""The statement filled in as a blind user fills it in: the real Orca screen reader beside the
window, the keyboard alone, and every step checked against what Orca said.

Orca runs with a settings folder of the walk's own, speech to speech-dispatcher's dummy module
and a debug log, in which every spoken line is a "SPEECH OUTPUT" line. Run it inside a desktop
with a window manager (tests/app/desktop_session.sh --window-manager), as CTest does:

    tests/app/desktop_session.sh --window-manager tests/app/orca_walk.py build/app/quillet

It prints what Orca said at each step; a step whose words are not heard in time fails the walk.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Orca writes its debug log through a buffer; line by line, the walk reads each spoken line as it
# comes. Orca also looks for other Orcas of the user by their process name, to refuse to start
# beside one, or with --replace to kill them: the walk's Orca keeps the interpreter's name and
# looks for none, so that it neither stops for nor ends another one on the same machine.
ORCA_LAUNCHER = """
import builtins, sys
log = sys.argv[1]
_open = builtins.open
def open_lines(file, mode="r", buffering=-1, *args, **kwargs):
    return _open(file, mode, 1 if file == log else buffering, *args, **kwargs)
builtins.open = open_lines
sys.argv = ["orca", "--user-prefs", sys.argv[2], "--debug-file", log]
orca = {"__name__": "orca_walk", "__file__": "/usr/bin/orca"}
exec(compile(_open("/usr/bin/orca").read(), "/usr/bin/orca", "exec"), orca)
orca["setProcessName"] = lambda name: None
orca["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
"""

# The exit status of a walk that could not start here (CTest's SKIP_RETURN_CODE).
SKIPPED = 77

# "SPEECH OUTPUT: 'Фамилия text.'{'established': False}": what was said (a message may run over
# several lines), then the voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{|\[\{)", re.S)


class NotHeard(Exception):
    pass


class Walk:
    def __init__(self, program, folder):
        self.program = program
        self.folder = folder
        self.log = os.path.join(folder, "orca.log")
        self.processes = []
        self.read = 0
        self.transcript = []

    def env(self):
        env = dict(os.environ)
        env["HOME"] = os.path.join(self.folder, "home")
        env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "home", ".config")
        env["XDG_DATA_HOME"] = os.path.join(self.folder, "home", ".local", "share")
        return env

    def start(self):
        env = self.env()
        speechd = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(speechd)
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        prefs = os.path.join(self.folder, "orca")
        os.makedirs(prefs)
        open(self.log, "w").close()
        self.processes.append(subprocess.Popen(
            ["/usr/bin/python3", "-c", ORCA_LAUNCHER, self.log, prefs], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_for(["Screen reader on"], 60)

        home = os.path.join(self.folder, "statements")
        os.makedirs(home)
        env = dict(env, QUILLET_HOME=home, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.processes.append(subprocess.Popen([self.program], env=env))
        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.processes[-1].pid)],
            capture_output=True, text=True, timeout=60).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], timeout=30)

    def stop(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()

    def spoken(self):
        """The log's length, and every line said after the part read."""
        with open(self.log, encoding="utf-8", errors="replace") as log:
            text = log.read()
        return len(text), [m.group(1).replace("\n", " ") for m in SPOKEN.finditer(text, self.read)]

    def wait_for(self, phrases, timeout, advance=True):
        """Waits until every phrase was said, in order, since the last step; returns the lines.
        The next step hears what comes after them, unless `advance` is false."""
        deadline = time.monotonic() + timeout
        while True:
            length, heard = self.spoken()
            said = "\n".join(heard)
            at = 0
            for phrase in phrases:
                # A tuple is any one of its phrases.
                places = [(said.find(p, at), p) for p in (phrase if isinstance(phrase, tuple) else (phrase,))]
                places = [(found, p) for found, p in places if found >= 0]
                if not places:
                    break
                found, said_phrase = min(places)
                at = found + len(said_phrase)
            else:
                if advance:
                    self.read = length
                return heard
            if time.monotonic() > deadline:
                raise NotHeard("expected %r, heard %r" % (phrases, heard))
            if self.processes[-1].poll() is not None:
                raise NotHeard("the window closed; heard %r" % heard)
            time.sleep(0.2)

    def step(self, keys, *phrases, timeout=20):
        """Presses the keys ("type:TEXT" types it) and waits for the phrases."""
        for key in keys.split():
            if key.startswith("type:"):
                text = key[len("type:"):].replace("_", " ")
                subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)
                # The window takes a key only once Orca has seen it: the next key waits until every
                # letter and digit typed was echoed, or it could overtake them.
                self.wait_for([c + " " for c in text if c.isalnum()], timeout, advance=False)
            else:
                subprocess.run(["xdotool", "key", key], check=True)
            # The window hands every key to Orca and waits for its answer before acting on it.
            time.sleep(0.5)
        heard = self.wait_for(list(phrases), timeout)
        # What a user heard, without the echo of the keys pressed.
        words = [line for line in heard if not re.fullmatch(r"\S{0,3} |[a-z ]+ ", line)]
        self.transcript.append((keys, words))
        print("%-34s %s" % (keys, " | ".join(words)), flush=True)


def walk(w):
    print("== Титульная страница")
    w.step("", "Фамилия", "Обязательное поле", timeout=60)
    # Word by word to the end of the text: Orca asks for the word at the end, which froze the window.
    w.step("type:Иванов", "в")
    w.step("ctrl+Left", "left control")
    # Orca reads the word reached, or, when it took the key for Right alone (the window hands it
    # the keys one by one), the character after the caret: none.
    w.step("ctrl+Right", "left control", ("Иванов", "blank"))
    w.step("Tab", "Имя", "Обязательное поле")
    w.step("type:Иван Tab", "Отчество", "Обязательное поле")
    w.step("type:Иванович Tab", "Дата рождения", "Обязательное поле")
    w.step("type:3113 Tab", "Ошибка в дате рождения")
    w.step("Return", "Дата рождения", "selected")
    w.step("type:01021980 Tab", "Основное место работы или службы, занимаемая должность")
    w.step("type:Минфин_России,_специалист Tab", "Адрес места жительства", "combo box", "Москва")
    w.step("Down", "Санкт-Петербург")
    w.step("Up", "Москва")
    w.step("Tab", "Адрес места жительства", "Обязательное поле")
    w.step("type:ул._Ленина,_д._1 Tab", "Я хочу сообщить о своих доходах", "selected radio button")
    w.step("Down", "Я хочу сообщить о доходах", "selected", "Ниже появились поля родственника")
    w.step("Tab", "Я хочу сообщить о доходах", "combo box")
    w.step("Tab", "Фамилия родственника")
    w.step("Tab", "Имя родственника")
    w.step("shift+Tab shift+Tab shift+Tab", "Я хочу сообщить о доходах", "selected radio button")
    w.step("Up", "Я хочу сообщить о своих доходах", "selected")
    w.step("Tab Tab", "Вы", "Замещаете должность", "selected")
    w.step("Down", "Претендуете на должность", "selected")
    w.step("Up", "Замещаете должность", "selected")
    w.step("Tab", "Тип должности", "Федеральный государственный служащий", "selected")
    w.step("Up", "Государственная должность Российской Федерации", "selected")
    w.step("Down", "Федеральный государственный служащий", "selected")
    w.step("Tab", "Справка в", "Обязательное поле")
    w.step("type:Отдел_кадров", "д")

    print("== 1. Сведения о доходах")
    w.step("ctrl+Tab", "1. Сведения о доходах", "page tab")
    w.step("Tab", "1. Доход по основному месту работы", "Обязательное поле")
    w.step("type:1.000.000 Tab", "2. Доход от педагогической деятельности")
    w.step("Tab Tab Tab Tab", "6. Доход от ценных бумаг")
    w.step("Tab", "7. Иные доходы", "Добавить", "push button")

    print("== 2.1. Недвижимое имущество")
    w.step("ctrl+Tab", "2.1. Недвижимое имущество", "page tab")
    w.step("Tab", "Вид имущества", "combo box", "Земельный участок")
    w.step("Down", "Жилой дом")
    w.step("Tab", "Наименование имущества")
    w.step("type:Дом Tab", "Вид собственности")
    w.step("type:Индивидуальная Tab", "Адрес")
    w.step("type:Москва Tab", "Площадь (кв.м)")
    w.step("type:120 Return", "Вид имущества", "Земельный участок")
    w.step("Tab Tab Tab Tab Tab", "Добавить данные", "push button")
    w.step("Tab", "2.1. Недвижимое имущество", "Жилой дом")
    w.step("Right", "Наименование имущества column header", "Дом")
    w.step("Right", "Вид собственности column header", "Индивидуальная")

    print("== 2.2. Транспортные средства")
    w.step("ctrl+Tab", "2.2. Транспортные средства", "page tab")
    w.step("Tab", "Вид ТС", "combo box", "Автомобиль легковой")
    w.step("Down", "Автомобиль грузовой")
    w.step("Tab", "Марка ТС")
    w.step("type:Лада Tab", "В поле \"Марка ТС\" обязательно должно быть два слова")
    w.step("Return", "Марка ТС", "selected")
    w.step("type:Лада_Калина Tab", "Вид собственности")
    w.step("type:Индивидуальная Tab", "Место регистрации")
    w.step("type:Москва Return", "Вид ТС", "Автомобиль легковой")
    w.step("Tab Tab Tab Tab", "Добавить данные", "push button")
    w.step("Tab", "2.2. Транспортные средства", "Автомобиль грузовой", "Лада Калина")

    print("== 3. Сведения о денежных средствах")
    w.step("ctrl+Tab", "3. Сведения о денежных средствах", "page tab")
    w.step("Tab", "3. Сведения о денежных средствах", "table")
    # The bank directory offers the banks whose code starts so (222, 225, 226); the arrows go
    # through them.
    w.step("type:04452522", "БИК или наименование и адрес кредитной организации", "text", "044525222")
    w.step("Down Down", "044525225")
    w.step("Return Tab", "Номер счета", "text")
    w.step("type:40817 Tab", "20 цифр")
    # The keyboard is back after the digits typed; the number goes on (its control key is right
    # for the bank).
    w.step("Return", "Номер счета", "text", "408-17")
    # Tab goes on to the next cell's editor, named by its column.
    w.step("type:810700000000001 Tab", "Дата открытия", "text")
    w.step("type:01022009 Tab", "Вид и валюта счета", "text")
    w.step("type:текущий,_рубль Tab", "Остаток на счете", "text")
    w.step("type:1000 Tab", "Добавить строку", "push button")
    # Back in the grid, the row is read whole.
    w.step("shift+Tab", "СБЕРБАНК", "408-17-810-7-00000000001", "01.02.2009", "текущий, рубль", "1000")
    w.step("Left", "Вид и валюта счета column header", "текущий, рубль")

    print("== 4.1. Акции и иное участие в коммерческих организациях")
    page = "4.1. Акции и иное участие в коммерческих организациях"
    w.step("ctrl+Tab", page, "page tab")
    w.step("Tab", page, "table")
    w.step("Tab", "Адрес организации column header")
    w.step("Tab Tab Tab", "Основание участия column header")
    # The row is composed in the panel under the grid.
    w.step("Tab", "Форма собственности", "combo box")
    w.step("Down", "List with")
    w.step("Tab", "Наименование и организационно-правовая форма организации", "text")
    w.step("type:ООО_Ромашка Tab", "Адрес", "text")

    for page, first, second, typed in (
            ("4.2. Иные ценные бумаги", "Вид ценной бумаги", "Лицо, выпустившее ценную бумагу",
             "Облигации"),
            ("5.1. Объекты недвижимого имущества, находящиеся в пользовании", "Вид имущества",
             "Вид и сроки пользования", "Квартира"),
            ("5.2. Прочие обязательства", "Содержание обязательства", "Кредитор (должник)", "Кредит")):
        print("== " + page)
        w.step("ctrl+Tab", page, "page tab")
        w.step("Tab", page, "table")
        # Typing in a cell opens its editor, named by its column.
        w.step("type:" + typed, first, "text")
        w.step("Tab", second, "text")

    print("== Печать")
    w.step("ctrl+Tab", "Титульная страница", "page tab")
    w.step("shift+Tab", "Распечатать справку", "push button")
    # Printing first asks about the sections left in part; "Нет" goes back to the button.
    w.step("Return", "alert", "частично заполнены", "Да", "push button")
    w.step("Escape", "Распечатать справку", "push button")

    print("== Справка")
    w.step("F1", "Руководство пользователя", "read only text", "Титульная страница")
    w.step("Down", "К оглавлению")
    w.step("Tab", "К оглавлению", "selected")
    w.step("Escape", "Распечатать справку", "push button")


def main():
    program = os.path.abspath(sys.argv[1])
    for tool in ("orca", "xdotool", "speech-dispatcher"):
        if shutil.which(tool) is None:
            print("SKIP: %s is missing (scripts/setup.sh installs it)" % tool)
            return SKIPPED
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("SKIP: no desktop (run under tests/app/desktop_session.sh --window-manager)")
        return SKIPPED
    folder = tempfile.mkdtemp(prefix="orca-walk-")
    w = Walk(program, folder)
    try:
        w.start()
        walk(w)
    except (NotHeard, subprocess.SubprocessError, IndexError) as failure:
        print("FAIL: %s" % failure)
        print("Orca's log: %s" % w.log)
        return 1
    finally:
        w.stop()
    shutil.rmtree(folder, ignore_errors=True)
    print("PASS: the whole statement was heard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
