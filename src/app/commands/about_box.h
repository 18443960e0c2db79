#pragma once

class QWidget;

// The About window: product name, version and web site; modal over aParent.
void ShowAboutBox(QWidget* aParent);
