/*
 * Answers a lookup of one text in one language by its 16-bit id. BuildRows unrolls two constant
 * tables, one of header texts and one of ordinary texts, into a single list with a row per text
 * and language, and sorts it by id. Rows holds that list for the rest of the process, and
 * StringTableRow searches it and hands out views into it. Building and searching share one rule:
 * ids are unique and ascending. LoadText is the caller that turns a missing row into a fallback.
 */
#include "Languages.h"

#include <algorithm>
#include <vector>

#include "common/Cp1252.h"

// The texts are written here in UTF-8 for legibility and converted to Windows-1252 once,
// on the first lookup; from then on a lookup is a binary search over the ids.

namespace pelmora {
namespace {

// Stored under id 0, that is text 0 of language 0. No language has the number 0, so this row
// cannot collide with a language's own text 0, such as id 1 for US English.
constexpr std::string_view kSectionHeading = "Section Headings end in 00";

// Texts 0 to 3 of each language: its name, its own name, its code and the phrase the
// language picker shows. Unlike every other text, the UK and Canadian rows differ here.
struct LanguageHeader {
    int16_t language;
    // The position in the array is the text number, so the order is fixed: the phrase at index 3
    // for language 20 becomes id 320.
    std::array<std::string_view, 4> texts;
};

// Each language needs its entry here: the picker asks for text 3 in all seven, and one left out
// would show the picker's fallback phrase instead.
constexpr LanguageHeader kHeaders[] = {
    {1, {"US English", "English (US)", "en-US", "I speak US English "}},
    {2, {"UK English", "English (UK)", "en-UK", "I speak UK English"}},
    {10, {"German", "Deutsch", "de-DE", "Ich spreche Deutsches"}},
    {20, {"Parisian French", "Français (FR)", "fr-FR", "Je parle français"}},
    {21, {"Canadian French", "Français (CA)", "fr-CA", "Je parle français canadien"}},
    {35, {"Italian", "Italiano (IT)", "it-IT", "Parlo italiano"}},
    {40, {"Castilian Spanish ", "Español (ES)", "es-ES", "Hablo español castellano"}},
};

// Bits, so that one text can lack both rows: kNoUk | kNoCa is 3. The result of | is a plain
// unsigned number, which is why the field that holds it has that type.
enum MissingRows : unsigned { kAllRows = 0, kNoUk = 1, kNoCa = 2 };

// One text in the five distinct languages. The UK English row repeats the US English row
// and the Canadian French row the Parisian French one, unless `missing` says it has none.
struct TableText {
    // Must differ from 0 to 3, which the language headers use, and from every other entry's
    // number; otherwise two rows would get the same id. The largest id is 60140 (text 601,
    // language 40). LoadText looks up nothing above 65535, so numbers beyond 655 would never be
    // found.
    int16_t number;
    // The entries below are filled by position, so a swapped pair compiles and shows the wrong
    // language.
    std::string_view us, de, fr, it, es;
    unsigned missing = kAllRows;
};

// Entries may stand in any order, because BuildRows sorts the rows afterwards. A text without a UK
// row, such as 110, has no id 11002, and LoadText then answers with its caller's fallback, not
// with the US text.
constexpr TableText kTexts[] = {
    {101, "Pelmora", "Pelmora", "Pelmora", "Pelmora", "Pelmora"},
    {110, "For more information go to", "Zu mehr Information gehen Sie zu",
     "Pour plus d'information allez à", "Per le più informazioni vada a",
     "Para más información vaya a", kNoUk},
    {301, "Another internet server or proxy is already using port",
     "Ein anderer Internet-Bediener oder -vollmacht benutzt bereits Tor",
     "Un serveur ou une procuration différent d'Internet emploie déjà le port",
     "Un altro assistente o procura del Internet già sta usando l'orificio",
     "Otro servidor o poder del Internet está utilizando ya el puerto"},
    {302, "You must select another port for this service to use.",
     "Sie müssen ein anderes Tor für diesen Service vorwählen, um zu verwenden.",
     "Vous devez choisir un autre port pour ce service.",
     "Dovete selezionare un altro orificio per questo servizio.",
     "Deba seleccionar otro puerto para este servicio para utilizar."},
    {315, "Unable to locate this file:", "Nicht imstande, diese Akte zu lokalisieren:",
     "Incapable de localiser ce dossier:", "Incapace individuare questa lima:",
     "Incapaz localizar este archivo:"},
    {316, "Error on page", "Störung auf Seite", "Erreur à la page", "Errore alla pagina",
     "Error en la página"},
    {317, "Unable to locate the requested page.",
     "Nicht imstande, die erbetene Seite zu errichten.", "Incapable de plac la page demandée.",
     "Incapace posizionare la pagina chiesta.", "Incapaz establecer la página solicitada."},
    {318, "Unable to open the requested page.", "Nicht imstande, die erbetene Seite zu öffnen",
     "Incapable d'ouvrir la page demandée.", "Incapace aprire la pagina chiesta.",
     "Incapaz abrir la página solicitada."},
    {319, "Ask your administrator to check the 'Current Directory' of the server program.",
     "Bitten Sie Ihren Verwalter, das ' aktuelle Verzeichnis ' des Bedienerprogramms zu "
     "überprüfen.",
     "Demandez à votre administrateur de vérifier 'l'annuaire courant 'du programme de serveur.",
     "Chieda al vostro coordinatore di controllare \"l'indice corrente\" del programma "
     "dell'assistente.",
     "Pida que su administrador compruebe el ' directorio actual ' del programa del servidor"},
    {401, "Updates", "Updates", "Mises à jour", "Aggiornamenti", "Actualizaciones"},
    {402, "Exit", "Ausgang", "Sortie", "Uscita", "Salida"},
    {403, "Help", "Hilfe", "Aide", "Aiuto", "Ayuda"},
    {404, "About", "Über", "Au sujet", "Circa", "Sobre"},
    {407, "Network Status Monitor", "Netz-Status Monitor", "Moniteur De Statut De Réseau",
     "Video Di Condizione Della Rete", "Monitor Del Estado De la Red"},
    {408, "Click HERE to access this program, or use any browser and go to:",
     "Klicken Sie HIER, um dieses Programm zugänglich zu machen, oder benutzen Sie jede mögliche "
     "Datenbanksuchroutine und gehen Sie:",
     "Cliquez ICI pour accéder à ce programme, ou employez n'importe quel browser et allez à:",
     "Scattisi QUI per accedere a questo programma, o usi tutto il browser e vada:",
     "Chasque AQUÍ para tener acceso a este programa, o utilice cualquier browser y vaya:"},
    {410, "Listening on port:", "Hören auf Tor:", "Écoute sur le port :",
     "Ascoltando sull'orificio:", "El escuchar en puerto:"},
    {411, "and using", "und Verwenden", "et employer", "ed usando", "y usar"},
    {412, "other sockets", "andere Einfaßungen", "autres douilles", "altri zoccoli",
     "otros zócalos"},
    {413, "Activity Log", "Änderungsprotokoll", "Fichier D'Activité", "Ceppo Di Attività",
     "Registro De Actividad"},
    {414, "Log All Details", "Loggen Sie Alle Details", "Notez Tous les Détails",
     "Annoti Tutti i Particolari", "Registre Todos los Detalles"},
    {415, "Errors Only", "Nur Störungen", "Erreurs Seulement", "Errori Soltanto",
     "Errores Solamente"},
    {416, "Show Entire Log", "Gesamtes Maschinenbordbuch", "Montrez La Notation Entière",
     "Mostri L'Intero Ceppo", "Demuestre El Registro Entero"},
    {417, "Click here to resume logging.", "zu loggen wieder aufzunehmen.",
     "Clic ici pour reprendre notation.", "Riprendere annotare.", "Reasumir el registrar"},
    {461,
     "This form may attempt to connect to the internet. If you have a dial-up connection, you may "
     "have to connect to the internet before this page can be displayed.",
     "Diese Form kann versuchen, an das Internet anzuschließen. Wenn Sie einen anwählbaren "
     "Anschluß haben, können Sie an das Internet anschließen müssen, bevor diese Seite angezeigt "
     "werden kann.",
     "Cette forme peut essayer de se relier à l'Internet. Si vous avez un raccordement commuté, "
     "vous pouvez devoir vous relier à l'Internet avant que cette page puisse être montrée.",
     "Questa forma può tentare di collegare al Internet. Se avete un collegamento di accesso "
     "telefonico, potete dovere collegare al Internet prima che questa pagina possa essere "
     "visualizzata.",
     "Esta forma puede procurar conectar con el Internet. Si usted tiene una conexión de marcado "
     "manual, usted puede tener que conectar con el Internet antes de que esta página pueda ser "
     "exhibida."},
    {462, "Back", "Zurück", "Retournez", "Indietro", "Detrás"},
    {463, "Navigating to:", "Steuern zu:", "Navigation à:", "Traversando a:", "Navegación a:"},
    {601, "This QVO version does not support XML files.",
     "Diese QVO Version stützt nicht XML Akten.",
     "Cette version de QVO ne soutient pas des dossiers de XML.",
     "Questa versione di QVO non sostiene le lime di XML.",
     "Esta versión de QVO no apoya archivos de XML.", kNoUk | kNoCa},
};

// Owns its converted text, since the constants are UTF-8 and cannot be viewed directly as
// Windows-1252.
struct Row {
    int32_t id;
    std::string text;
};

// The language takes the last two decimal digits of the id, so it must stay below 100 or it would
// run into the next text's ids. Text 408 in language 21 gives 40821.
void AddRow(std::vector<Row>& rows, int32_t number, int16_t language, std::string_view utf8) {
    rows.push_back({number * 100 + language, Utf8ToCp1252(utf8)});
}

// Called once, by Rows. The list is complete and sorted before it is returned, and nothing changes
// it later.
std::vector<Row> BuildRows() {
    std::vector<Row> rows;
    AddRow(rows, 0, 0, kSectionHeading);
    // Header texts are written out for each language separately, with no sharing between US and UK
    // or between French and Canadian rows.
    for (const LanguageHeader& header : kHeaders)
        for (int32_t number = 0; number < 4; ++number)
            AddRow(rows, number, header.language, header.texts[static_cast<size_t>(number)]);
    // Five texts become up to seven rows, as languages 2 and 21 reuse the US and French texts.
    // Text 601 lacks both and yields five rows: 60101, 60110, 60120, 60135 and 60140.
    for (const TableText& t : kTexts) {
        AddRow(rows, t.number, 1, t.us);
        if (!(t.missing & kNoUk)) AddRow(rows, t.number, 2, t.us);
        AddRow(rows, t.number, 10, t.de);
        AddRow(rows, t.number, 20, t.fr);
        if (!(t.missing & kNoCa)) AddRow(rows, t.number, 21, t.fr);
        AddRow(rows, t.number, 35, t.it);
        AddRow(rows, t.number, 40, t.es);
    }
    // Needed for the binary search: the header loop alone appends 1, 101, 201, 301 and then 2.
    // With unique ids it does not matter that this sort may reorder equal elements.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    return rows;
}

const std::vector<Row>& Rows() {
    // A local static is built on the first call, even if several threads arrive together, and not
    // before main as a global would be. The cost of conversion therefore falls on the first
    // lookup.
    static const std::vector<Row> rows = BuildRows();
    return rows;
}

} // namespace

// The view points into the static list, so it stays valid until the process exits and needs no
// copy. It need not be followed by a terminating zero as far as its type tells, so callers should
// use its length.
std::optional<std::string_view> StringTableRow(int32_t id) {
    const std::vector<Row>& rows = Rows();
    // Finds the first row whose id is not below the wanted one, which may be a neighbour: asking
    // for the absent 11002 lands on 11010.
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const Row& row, int32_t wanted) { return row.id < wanted; });
    // The end test must come first, since an id above the last row gives an iterator that may not
    // be read. The second test rejects a neighbour; a negative id lands on row 0 and is rejected
    // the same way.
    if (it == rows.end() || it->id != id) return std::nullopt;
    return std::string_view(it->text);
}

} // namespace pelmora
