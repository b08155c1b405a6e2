#pragma once
// The window a driver's sign-on dialog is parented on when a program has
// not named one: the modal dialog, else the active window, else a shown main
// window; none outside a widget application.
class QWidget;

QWidget* KvlSignOnOwnerWindow();
