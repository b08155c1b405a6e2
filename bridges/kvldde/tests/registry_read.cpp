// Prints the default value of one registry key path, as the analysis client reads it.
#include <KvProfile.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    bool found = false;
    QString value = KvRegistry::GetString(QString::fromUtf8(argv[1]), "Default", &found);
    if (!found)
        return 1;
    std::printf("%s\n", value.toUtf8().constData());
    return 0;
}
