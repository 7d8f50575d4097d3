// The UI: widgets as data with behaviour, no drawing. Front ends draw what
// collectUiDrawList gives and feed pointer input to UiEventSystem; scripts
// and game code read and write the widgets' fields.
//
//   ui_rect.h          UiRect, UiSpace: rectangles and the units-to-pixels map
//   rect_transform.h   RectTransform, and the layout of a tree on the screen
//   canvas.h           Canvas: the root of a tree, its order and scaler
//   graphic.h          Graphic: colour and raycastTarget of every drawable
//   text.h, image.h    Text; Image (sprite, fill) and RawImage
//   gui_texture.h      GUITexture: legacy screen-space pictures
//   selectable.h       Selectable: interactable and the state colours
//   button.h, toggle.h, slider.h, scroll_rect.h   the interactive widgets
//   mask.h             RectMask2D, Mask: clip children to a rect
//   event_trigger.h    EventTrigger: scene-bound raw pointer events
//   pointer_event.h    PointerEvent: what drag callbacks receive
//   ui_event_system.h  UiEventSystem: hit tests, hover, press, click, drag
//   ui_draw_list.h     collectUiDrawList: what to draw, in order
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui_texture.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"
