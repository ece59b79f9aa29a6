#!/usr/bin/env python3
"""The level's scene flow: the once-per-run opening panel, the black fade-in, the wake-up on the
camera, the pause button and pause panel (Resume, Retry, Menu) and the screen fit. make_level.py
calls `camera_components()` for the player's camera and `level_flow(emit)` once, among the roots."""


def camera_components():
    """Components for the player's camera (it rests at [0, 0.7, 0] under the body): the field of
    view widened on narrow screens, and the wake-up played on it once per level start."""
    return ("CameraScaler: {}, Animator: {controller: animations/wake_camera.controller.yaml}, "
            "TempWakeAnimation: {}")


def _canvas(emit, name, order, extra=""):
    emit(f"  - name: {name}")
    emit("    components:")
    emit("      RectTransform: {}")
    emit(f"      Canvas: {{sortingOrder: {order}}}")
    emit("      CanvasScaler: {uiScaleMode: ScaleWithScreenSize, referenceResolution: [1920, 1080], matchWidthOrHeight: 1}")
    emit("      UIScaler: {}")
    if extra:
        emit(extra)
    emit("    children:")


def _text(emit, indent, name, text, size, colour, pos, height, align="MiddleCenter"):
    emit(f"{indent}- name: {name}")
    emit(f"{indent}  components:")
    emit(f"{indent}    RectTransform: {{anchorMin: [0, 0.5], anchorMax: [1, 0.5], anchoredPosition: [0, {pos}], sizeDelta: [0, {height}]}}")
    emit(f"{indent}    Text: {{text: \"{text}\", fontSize: {size}, color: {colour}, alignment: {align}, raycastTarget: false}}")


def _button(emit, indent, name, label, y, call, accent):
    emit(f"{indent}- name: {name}")
    emit(f"{indent}  components:")
    emit(f"{indent}    RectTransform: {{anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], anchoredPosition: [0, {y}], sizeDelta: [520, 110]}}")
    emit(f"{indent}    Image: {{color: [1, 1, 1, 1]}}")
    emit(f"{indent}    Button:")
    emit(f"{indent}      normalColor: [0.09, 0.08, 0.08, 0.92]")
    emit(f"{indent}      pressedColor: [0.48, 0.05, 0.04, 1]")
    emit(f"{indent}      onClick: [{{target: /PauseMenu, call: SettingsMenu.{call}}}]")
    emit(f"{indent}  children:")
    emit(f"{indent}    - name: Edge")
    emit(f"{indent}      components:")
    emit(f"{indent}        RectTransform: {{anchorMin: [0, 0], anchorMax: [0, 1], pivot: [0, 0.5], sizeDelta: [8, 0]}}")
    emit(f"{indent}        Image: {{color: {accent}, raycastTarget: false}}")
    emit(f"{indent}    - name: Label")
    emit(f"{indent}      components:")
    emit(f"{indent}        RectTransform: {{anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}}")
    emit(f"{indent}        Text: {{text: \"{label}\", fontSize: 56, color: [0.9, 0.86, 0.82, 1], alignment: MiddleCenter}}")


def level_flow(emit):
    # Screen fit: the HUD's scaler follows the screen's shape; interface pictures on the
    # full-resolution layer are filtered sharply.
    emit("  - name: ScreenFit")
    emit("    components:")
    emit("      UIScaler: {canvasScaler: /HUD}")
    emit("      FullResForLayer: {targetLayerName: UI_FullRes}")

    # The pause panel's operations; the panel itself is below, hidden until the button is pressed.
    # Back closes the open panel or opens it; going to the background opens it as the button would.
    emit("  - name: PauseMenu")
    emit("    components:")
    emit("      SettingsMenu: {settingsPanel: /PauseCanvas/Panel}")
    emit("      BackKey: {back: [/PauseCanvas/Panel/Resume, /PauseHUD/PauseButton], background: [/PauseHUD/PauseButton]}")

    # The pause button, top right, over the HUD.
    _canvas(emit, "PauseHUD", 5)
    emit("      - name: PauseButton")
    emit("        layer: UI_FullRes")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [1, 1], anchorMax: [1, 1], pivot: [1, 1], anchoredPosition: [-40, -36], sizeDelta: [120, 120]}")
    emit("          SafeArea: {}")
    emit("          Image: {sprite: textures/ui_pause.png, color: [0.8, 0.78, 0.75, 0.75]}")
    emit("          Button:")
    emit("            pressedColor: [0.9, 0.2, 0.15, 1]")
    emit("            onClick: [{target: /PauseMenu, call: SettingsMenu.OpenSettings}]")

    # The black fade at every start of the level (retries too).
    _canvas(emit, "Fade", 40)
    emit("      - name: Black")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}")
    emit("          Image: {color: [0, 0, 0, 1], raycastTarget: false}")
    emit("  - name: SceneFader")
    emit("    components: {SceneFader: {fadePanel: /Fade/Black, fadeSpeed: 0.6}}")

    # The opening, once per run: the words fade in over black, hold, and the panel fades away.
    _canvas(emit, "Opening", 50, "      CanvasGroup: {alpha: 1, blocksRaycasts: false}\n"
            "      StartOfGame: {panelGroup: /Opening, contentGroup: /Opening/Content, fadeInSpeed: 1, "
            "waitTimeAfterFadeIn: 2, fadeOutSpeed: 1}")
    emit("      - name: Black")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}")
    emit("          Image: {color: [0, 0, 0, 1], raycastTarget: false}")
    emit("      - name: Content")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}")
    emit("          CanvasGroup: {alpha: 0, blocksRaycasts: false}")
    emit("        children:")
    _text(emit, "          ", "Line1", "You wake on the cold floor of a house you do not remember.", 50,
          "[0.78, 0.75, 0.72, 1]", 110, 80)
    _text(emit, "          ", "Line2", "Something is breathing in the dark.", 50, "[0.72, 0.1, 0.08, 1]", 20, 80)
    _text(emit, "          ", "Line3", "Find a way out.", 44, "[0.55, 0.53, 0.5, 1]", -90, 70)

    # The pause panel: over everything, catching every press while it is open.
    _canvas(emit, "PauseCanvas", 60)
    emit("      - name: Panel")
    emit("        active: false")
    emit("        components:")
    emit("          RectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}")
    emit("          Image: {color: [0, 0, 0, 0.78]}")
    emit("        children:")
    _text(emit, "          ", "Title", "Paused", 110, "[0.72, 0.08, 0.06, 1]", 300, 150)
    _button(emit, "          ", "Resume", "Resume", 90, "CloseSettings", "[0.7, 0.07, 0.05, 1]")
    _button(emit, "          ", "Retry", "Retry", -60, "RetryLevel", "[0.45, 0.42, 0.4, 1]")
    _button(emit, "          ", "Menu", "Menu", -210, "LeaveToMenu", "[0.45, 0.42, 0.4, 1]")
