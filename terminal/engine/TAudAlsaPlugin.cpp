/*
 * Searches the audio folder under the library paths for a plugin whose metadata keys contain
 * "alsa", and keeps the result for the whole run.
 */
#include "terminal/engine/TAudAlsaPlugin.h"

#include <QAudioSystemPlugin>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>

namespace {
const char PluginFolder[] = "audio";
const char AlsaKey[] = "alsa";

QAudioSystemPlugin *load()
{
    // The plugin's key is in its metadata, read without loading the file.
    for (const QString &path : QCoreApplication::libraryPaths()) {
        const QDir dir(path + QLatin1Char('/') + QLatin1String(PluginFolder));
        for (const QString &file : dir.entryList(QDir::Files)) {
            // The loader's destructor does not unload the library, so the plugin outlives it.
            QPluginLoader loader(dir.filePath(file));
            const QJsonArray keys = loader.metaData().value(QStringLiteral("MetaData")).toObject()
                                        .value(QStringLiteral("Keys")).toArray();
            if (!keys.contains(QLatin1String(AlsaKey)))
                continue;
            // A matching file that fails to load gives null here, and the search goes on.
            if (auto *plugin = qobject_cast<QAudioSystemPlugin *>(loader.instance()))
                return plugin;
        }
    }
    return nullptr;
}
} // namespace

QAudioSystemPlugin *TAudAlsaPlugin::instance()
{
    // A null result is kept too: later calls do not search again.
    static QAudioSystemPlugin *plugin = load();
    return plugin;
}
