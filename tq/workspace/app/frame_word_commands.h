// The window side of the view's word, phrase and lock commands: the engine clients they
// call, the alternatives dialog over the pane, and the main menu's phrase popups.
#pragma once

namespace tq {

class CMainFrame;
class CWembleView;
class TranslationEngine;

void AttachWordCommands(CMainFrame& frame, CWembleView& view, TranslationEngine* je,
                        TranslationEngine* ej);

}  // namespace tq
