# What makes a file need moc: a QObject, a gadget or a namespace for moc, a plug-in's
# metadata, or an include of moc's output.
set(KAVORI_MOC_MACROS "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
