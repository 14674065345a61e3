<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CallQuality</name>
    <message>
        <location filename="../../engine/callquality.cpp" line="+48"/>
        <source>%1: %2 in, %3 out</source>
        <translation>%1: %2 ein, %3 aus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not reported</source>
        <translation>nicht gemeldet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Codec: %1, %2 kbit/s</source>
        <translation>Codec: %1, %2 kbit/s</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Encryption: %1</source>
        <translation>Verschlüsselung: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Round trip: %1</source>
        <translation>Umlaufzeit: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>not measured yet</source>
        <translation>noch nicht gemessen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter</source>
        <translation>Jitter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lost</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Late</source>
        <translation>Verspätet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter buffer</source>
        <translation>Jitter-Puffer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Quality (estimate): %1 of 4.5</source>
        <translation>Qualität (Schätzung): %1 von 4,5</translation>
    </message>
</context>
<context>
    <name>ContactExport</name>
    <message>
        <location filename="../../prefs/contactexport.cpp" line="+25"/>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>ContactImport</name>
    <message>
        <location filename="../../prefs/contactimport.cpp" line="+49"/>
        <source>&quot;%1&quot; is too large for an address book.</source>
        <translation>„%1“ ist für ein Adressbuch zu groß.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a vCard file: it is not text.</source>
        <translation>„%1“ ist keine vCard-Datei: Sie enthält keinen Text.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; is not a CSV file: it is not text.</source>
        <translation>„%1“ ist keine CSV-Datei: Sie enthält keinen Text.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; holds no vCard (no BEGIN:VCARD ... END:VCARD).</source>
        <translation>„%1“ enthält keine vCard (kein BEGIN:VCARD ... END:VCARD).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a contacts table: its first row names no column for names or numbers.</source>
        <translation>„%1“ ist keine Kontakttabelle: Ihre erste Zeile benennt keine Spalte für Namen oder Nummern.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&quot;%1&quot; holds no contacts.</source>
        <translation>„%1“ enthält keine Kontakte.</translation>
    </message>
</context>
<context>
    <name>ContactImportDialog</name>
    <message>
        <location filename="../../ui/contactimportdialog.cpp" line="+15"/>
        <source>Import contacts</source>
        <translation>Kontakte importieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;%1&quot;: %2 to add, %3 skipped.</source>
        <translation>„%1“: %2 hinzuzufügen, %3 übersprungen.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contacts in the file</source>
        <translation>Kontakte in der Datei</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add 1 contact</source>
        <translation>1 Kontakt hinzufügen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Add %1 contacts</source>
        <translation>%1 Kontakte hinzufügen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>added</source>
        <translation>hinzugefügt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: no number</source>
        <translation>übersprungen: keine Nummer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: already in the phone book as &quot;%1&quot;</source>
        <translation>übersprungen: schon im Telefonbuch als „%1“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: twice in the file</source>
        <translation>übersprungen: doppelt in der Datei</translation>
    </message>
</context>
<context>
    <name>ContactsDialog</name>
    <message>
        <location filename="../../ui/forms/contactsdialog.ui" line="+14"/>
        <location line="+75"/>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>Number/URL:</source>
        <translation>Nummer/URL:</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Update</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Add contacts from a vCard or CSV file</source>
        <translation>Kontakte aus einer vCard- oder CSV-Datei hinzufügen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Write every contact to a vCard or CSV file</source>
        <translation>Alle Kontakte in eine vCard- oder CSV-Datei schreiben</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+3"/>
        <source>Search the directory</source>
        <translation>Im Verzeichnis suchen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A name or number to look up in the company directory set in the settings</source>
        <translation>Ein Name oder eine Nummer, die im Firmenverzeichnis aus den Einstellungen gesucht wird</translation>
    </message>
    <message>
        <location filename="../../ui/contactsdialog.cpp" line="+19"/>
        <source>Address books (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;All files (*)</source>
        <translation>Adressbücher (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+116"/>
        <location line="+22"/>
        <source>Import contacts</source>
        <translation>Kontakte importieren</translation>
    </message>
    <message>
        <location line="-13"/>
        <location line="+27"/>
        <source>Export contacts</source>
        <translation>Kontakte exportieren</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
</context>
<context>
    <name>DirectoryLookup</name>
    <message>
        <location filename="../../ui/directorylookup.cpp" line="+38"/>
        <source>Nobody in the directory matches.</source>
        <translation>Niemand im Verzeichnis passt.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>No directory is set (Settings, Directory).</source>
        <translation>Kein Verzeichnis eingestellt (Einstellungen, Verzeichnis).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Searching the directory...</source>
        <translation>Suche im Verzeichnis...</translation>
    </message>
</context>
<context>
    <name>IaxWrapper</name>
    <message>
        <location filename="../../engine/iaxwrapper.cpp" line="+50"/>
        <source>cannot initialize iaxclient!
</source>
        <translation>IAX-Client kann nicht gestartet werden!
</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot start processing thread!
</source>
        <translation>Verarbeitungs-Thread kann nicht gestartet werden!
</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperdispatch.cpp" line="+112"/>
        <source>poor connection</source>
        <translation>schlechte Verbindung</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperrecording.cpp" line="+12"/>
        <source>Recording failed [%1]</source>
        <translation>Aufnahme fehlgeschlagen [%1]</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrappersleep.cpp" line="+34"/>
        <source>going to sleep</source>
        <translation>Ruhezustand</translation>
    </message>
</context>
<context>
    <name>IncomingCallNotifier</name>
    <message>
        <location filename="../../desktop/incomingcallnotifier.cpp" line="+42"/>
        <source>Incoming call</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Incoming call on %1</source>
        <translation>Eingehender Anruf auf %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../ui/forms/mainwindow.ui" line="+35"/>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>minimize</source>
        <translation>minimieren</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>exit</source>
        <translation>beenden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call timer</source>
        <translation>Gesprächsdauer</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Timer</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call status</source>
        <translation>Anrufstatus</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Older call</source>
        <translation>Älterer Anruf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry older (Right or Down)</source>
        <translation>Anrufliste, ein Eintrag älter (Rechts oder Runter)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Newer call</source>
        <translation>Neuerer Anruf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry newer (Left or Up)</source>
        <translation>Anrufliste, ein Eintrag neuer (Links oder Hoch)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Phone book</source>
        <translation>Telefonbuch</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Deletes the last digit of the number (Backspace)</source>
        <translation>Löscht die letzte Ziffer der Nummer (Rücktaste)</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>Star</source>
        <translation>Stern</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Pound</source>
        <translation>Raute</translation>
    </message>
    <message>
        <location line="+52"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+102"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+204"/>
        <source>Hold</source>
        <translation>Halten</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Credit</source>
        <translation>Guthaben</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+20"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-45"/>
        <source>Dial</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Drop</source>
        <translation>Auflegen</translation>
    </message>
    <message>
        <location line="+23"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+40"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Mute the microphone (M)</source>
        <translation>Mikrofon stummschalten (M)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+125"/>
        <source>Transfer</source>
        <translation>Weiterleiten</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Transfer the call (T)</source>
        <translation>Anruf weiterleiten (T)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Swap</source>
        <translation>Makeln</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Swap the talking and the held call (S)</source>
        <translation>Zwischen aktivem und gehaltenem Anruf makeln (S)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-80"/>
        <location line="+84"/>
        <source>Conference</source>
        <translation>Konferenz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Join both calls in a conference (C)</source>
        <translation>Beide Anrufe zur Konferenz verbinden (C)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+16"/>
        <source>Do not disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Do not disturb (D)</source>
        <translation>Nicht stören (D)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The other call</source>
        <translation>Der andere Anruf</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Microphone muted</source>
        <translation>Mikrofon stumm</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The other side cannot hear you</source>
        <translation>Die Gegenseite hört Sie nicht</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>muted</source>
        <translation>stumm</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Do not disturb is on</source>
        <translation>Nicht stören ist an</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Calls to this phone are turned away busy</source>
        <translation>Anrufe an dieses Telefon werden mit Besetzt abgewiesen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>DND</source>
        <translation>NS</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Encrypted call</source>
        <translation>Verschlüsselter Anruf</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>This call is encrypted</source>
        <translation>Dieser Anruf ist verschlüsselt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>HD voice</source>
        <translation>HD-Sprache</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>HD voice: this call is wideband</source>
        <translation>HD-Sprache: Dieser Anruf ist breitbandig</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Microphone level</source>
        <translation>Mikrofonpegel</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Speaker level</source>
        <translation>Lautsprecherpegel</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Speaker</source>
        <translation>Lautsprecher</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Contact name</source>
        <translation>Kontaktname</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-47"/>
        <source>Dial the transfer target</source>
        <translation>Weiterleitungsziel wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-9"/>
        <source>Answer waiting call</source>
        <translation>Anklopfenden Anruf annehmen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+50"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-10"/>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <location line="-49"/>
        <source>Hang up</source>
        <translation>Auflegen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Answer</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Declines the waiting call</source>
        <translation>Lehnt den anklopfenden Anruf ab</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hangs up</source>
        <translation>Legt auf</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rejects the call</source>
        <translation>Weist den Anruf ab</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recent numbers</source>
        <translation>Letzte Nummern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account of the call</source>
        <translation>Konto des Anrufs</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+31"/>
        <source>Voicemail</source>
        <translation>Mailbox</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+22"/>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+23"/>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <location line="-22"/>
        <location filename="../../ui/mainwindow_quality.cpp" line="+51"/>
        <source>Call quality</source>
        <translation>Anrufqualität</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>On</source>
        <translation>An</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Unmute</source>
        <translation>Stummschaltung aufheben</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Stop recording</source>
        <translation>Aufnahme beenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Open the recording</source>
        <translation>Aufnahme öffnen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Voicemail, %1 new</source>
        <translation>Mailbox, %1 neu</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accountlist.cpp" line="+20"/>
        <source>Name of the account:</source>
        <translation>Name des Kontos:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>New account...</source>
        <translation>Neues Konto...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rename account...</source>
        <translation>Konto umbenennen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove account...</source>
        <translation>Konto entfernen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account chooser and recent numbers</source>
        <translation>Kontoauswahl und letzte Nummern</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>New account</source>
        <translation>Neues Konto</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Rename account</source>
        <translation>Konto umbenennen</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Remove account</source>
        <translation>Konto entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the account %1? Its settings and password are deleted.</source>
        <translation>Konto %1 entfernen? Seine Einstellungen und sein Passwort werden gelöscht.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accounts.cpp" line="+62"/>
        <source>The account calls go out from</source>
        <translation>Das Konto, über das Anrufe gehen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Numbers dialled lately</source>
        <translation>Zuletzt gewählte Nummern</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-142"/>
        <source>With: %1</source>
        <translation>Mit: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>On hold: %1</source>
        <translation>Gehalten: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Talking: %1</source>
        <translation>Im Gespräch: %1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Call Waiting [%1]</source>
        <translation>Anklopfen [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+71"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Do Not Disturb [%1]</source>
        <translation>Nicht stören [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+60"/>
        <location line="+22"/>
        <source>Transferring [%1]</source>
        <translation>Vermittle [%1]</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Transfer to...</source>
        <translation>Weiterleiten an...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-33"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Connected...</source>
        <translation>Verbunden...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+20"/>
        <source>Swap calls</source>
        <translation>Makeln</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Transfer to the number</source>
        <translation>An die Nummer weiterleiten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Transfer...</source>
        <translation>Weiterleiten...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Record the call</source>
        <translation>Anruf aufnehmen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Decline waiting call</source>
        <translation>Anklopfenden Anruf ablehnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Call quality...</source>
        <translation>Anrufqualität...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-91"/>
        <source>Registered</source>
        <translation>Angemeldet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Unregistered</source>
        <translation>Abgemeldet</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Calling [%1]...</source>
        <translation>Rufe an [%1]...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>AnsweredCall [%1]</source>
        <translation>Angenommen [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>HoldCall [%1]</source>
        <translation>Gehalten [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ResumedCall [%1]</source>
        <translation>Fortgesetzt [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Busy...</source>
        <translation>Besetzt...</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Call Failed [%1]</source>
        <translation>Anruf fehlgeschlagen [%1]</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ringing [OUT]</source>
        <translation>Klingelt [AUS]</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Ringing [IN - %1]</source>
        <translation>Klingelt [EIN - %1]</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>On Hold [%1]</source>
        <translation>Gehalten [%1]</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+11"/>
        <location line="+1"/>
        <source>Dropped [%1]</source>
        <translation>Aufgelegt [%1]</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Reg. Inactive [%1]</source>
        <translation>Anm. inaktiv [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connecting...</source>
        <translation>Verbinde...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Logging in...</source>
        <translation>Anmelden...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Bad Server [%1]</source>
        <translation>Ungültiger Server [%1]</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Logged In [ %1 ]</source>
        <translation>Angemeldet [ %1 ]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Reg. Rejected [%1]</source>
        <translation>Anm. abgelehnt [%1]</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Reg. Timeout [%1]</source>
        <translation>Anm. Zeitüberschreitung [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_menu.cpp" line="+15"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_quality.cpp" line="-16"/>
        <source>Call quality: %1 of 4 bars (an estimate)</source>
        <translation>Anrufqualität: %1 von 4 Balken (geschätzt)</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The quality is estimated from the network figures (the ITU-T G.107 E-model), from 1 (bad) to 4.5 (the best a call can be).</source>
        <translation>Die Qualität wird aus den Netzwerkwerten geschätzt (E-Modell nach ITU-T G.107), von 1 (schlecht) bis 4,5 (das Beste, was ein Anruf sein kann).</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_recording.cpp" line="+18"/>
        <source>Record the call (R)</source>
        <translation>Anruf aufnehmen (R)</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Recording to %1</source>
        <translation>Aufnahme nach %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Open the recording %1</source>
        <translation>Aufnahme %1 öffnen</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_voicemail.cpp" line="+36"/>
        <source>%1 new, %2 old messages: press to call your voicemail</source>
        <translation>%1 neue, %2 alte Nachrichten: Drücken ruft Ihre Mailbox an</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 new, %2 old messages</source>
        <translation>%1 neue, %2 alte Nachrichten</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_wiring.cpp" line="+92"/>
        <source>Error message:%1
Application will exit!
</source>
        <translation>Fehlermeldung:%1
Das Programm wird beendet!
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Veskphone</source>
        <translation>Veskphone</translation>
    </message>
</context>
<context>
    <name>PhoneTray</name>
    <message>
        <location filename="../../desktop/phonetray.cpp" line="+48"/>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Do not disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>VeskPhone: in a call</source>
        <translation>VeskPhone: im Gespräch</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>VeskPhone: logged in</source>
        <translation>VeskPhone: angemeldet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>VeskPhone: not logged in</source>
        <translation>VeskPhone: nicht angemeldet</translation>
    </message>
</context>
<context>
    <name>RingCommand</name>
    <message>
        <location filename="../../desktop/ringcommand.cpp" line="+60"/>
        <source>Ring command failed [%1]</source>
        <translation>Klingelbefehl fehlgeschlagen [%1]</translation>
    </message>
</context>
<context>
    <name>ServerAddress</name>
    <message>
        <location filename="../../ui/serveraddress.cpp" line="+23"/>
        <source>The port after the colon must be a number from 1 to 65535.</source>
        <translation>Der Port nach dem Doppelpunkt muss eine Zahl von 1 bis 65535 sein.</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>The server address must not contain blanks.</source>
        <translation>Die Serveradresse darf keine Leerzeichen enthalten.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The IPv6 address must end with &quot;]&quot;.</source>
        <translation>Die IPv6-Adresse muss mit „]“ enden.</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>The server address has no host name.</source>
        <translation>Die Serveradresse hat keinen Hostnamen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Only a port, after a colon, may follow the IPv6 address.</source>
        <translation>Nach der IPv6-Adresse darf nur ein Port nach einem Doppelpunkt folgen.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <location filename="../../ui/forms/settingsdialog.ui" line="+14"/>
        <source>Settings Dialog</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+932"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="-921"/>
        <source>Register</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>UserName:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+718"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location line="-701"/>
        <source>Server Name:</source>
        <translation>Server:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&lt;html&gt;&lt;body&gt;No account yet? Get one at &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;Noch kein Konto? Eines gibt es unter &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Off: only the servers of your accounts can ring this phone. On: also direct calls from anyone who proves its address.</source>
        <translation>Aus: Nur die Server Ihrer Konten können dieses Telefon anrufen. An: auch Direktanrufe von jedem, der seine Adresse nachweist.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Accept direct calls from anyone</source>
        <translation>Direktanrufe von allen annehmen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Ring with Buzzer</source>
        <translation>Mit Summer klingeln</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Ring as system sound</source>
        <translation>Als Systemklang klingeln</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Off: the ring pauses music as a call does. On: it rings at the system sounds&apos; volume.</source>
        <translation>Aus: Das Klingeln pausiert Musik wie ein Anruf. An: Es klingelt in der Lautstärke der Systemklänge.</translation>
    </message>
    <message>
        <location line="-42"/>
        <source>Output:</source>
        <translation>Ausgabe:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Input:</source>
        <translation>Eingabe:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ring:</source>
        <translation>Klingeln:</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Codec order</source>
        <translation>Codec-Reihenfolge</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The codecs calls may use, most wanted first; the checked one leads</source>
        <translation>Die Codecs, die Anrufe nutzen dürfen, der liebste zuerst; der gewählte führt</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Sooner</source>
        <translation>Früher</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec sooner</source>
        <translation>Gewählten Codec früher nehmen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec later</source>
        <translation>Gewählten Codec später nehmen</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Not available: this phone has no iLBC codec</source>
        <translation>Nicht verfügbar: Dieses Telefon hat keinen iLBC-Codec</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Not available: this phone has no G.723.1 codec</source>
        <translation>Nicht verfügbar: Dieses Telefon hat keinen G.723.1-Codec</translation>
    </message>
    <message>
        <location line="-53"/>
        <location line="+10"/>
        <location line="+10"/>
        <source>HD voice (wideband); the other codecs follow when the other side lacks it</source>
        <translation>HD-Sprache (Breitband); die anderen Codecs folgen, wenn die Gegenseite sie nicht hat</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Encryption:</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Encrypt calls (AES-128): never, when the server offers it, or always (calls the server will not encrypt end)</source>
        <translation>Anrufe verschlüsseln (AES-128): nie, wenn der Server es anbietet, oder immer (Anrufe, die der Server nicht verschlüsselt, enden)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>When offered</source>
        <translation>Wenn angeboten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Required</source>
        <translation>Erforderlich</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Automatic Gain Control</source>
        <translation>Automatische Verstärkung</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Noise Reduction</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Analog Gain Control</source>
        <translation>Analoge Verstärkung</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Comfort Noise</source>
        <translation>Komfortrauschen</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Silence Suppression</source>
        <translation>Stilleunterdrückung</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Echo Cancellation</source>
        <translation>Echounterdrückung</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Voicemail:</source>
        <translation>Mailbox:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The number that reaches this account&apos;s mailbox; empty: no voicemail key on the display.</source>
        <translation>Die Nummer der Mailbox dieses Kontos; leer: keine Mailbox-Taste im Display.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Closing the window hides it; the tray icon brings it back.</source>
        <translation>Schließen blendet das Fenster aus; das Symbol im Systembereich holt es zurück.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep in the tray</source>
        <translation>Im Systembereich halten</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Start with the window hidden in the tray.</source>
        <translation>Mit im Systembereich verstecktem Fenster starten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start hidden</source>
        <translation>Versteckt starten</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Off: the phone starts without registering; connect from its menu.</source>
        <translation>Aus: Das Telefon startet ohne Anmeldung; verbinden über sein Menü.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect when the phone starts</source>
        <translation>Beim Start verbinden</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring sound for incoming calls; the display still shows them.</source>
        <translation>Kein Klingelton bei eingehenden Anrufen; das Display zeigt sie weiter an.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring</source>
        <translation>Lautlos klingeln</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring-back tone while the other side rings.</source>
        <translation>Kein Freizeichen, während es bei der Gegenseite klingelt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring-back</source>
        <translation>Lautloses Freizeichen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Run this program when a call rings, with the caller&apos;s name and number as its last arguments.</source>
        <translation>Dieses Programm starten, wenn ein Anruf klingelt, mit Name und Nummer des Anrufers als letzte Argumente.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Run on ring:</source>
        <translation>Beim Klingeln starten:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Program to run on ring</source>
        <translation>Programm, das beim Klingeln startet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A program and its own arguments; the caller&apos;s name and number follow after --.</source>
        <translation>Ein Programm und seine eigenen Argumente; Name und Nummer des Anrufers folgen nach --.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Answer</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Calls this account&apos;s server marks as intercom or paging calls are answered at once, after a short tone.</source>
        <translation>Anrufe, die der Server dieses Kontos als Gegensprech- oder Durchsageanrufe kennzeichnet, werden nach einem kurzen Ton sofort angenommen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer intercom calls at once</source>
        <translation>Gegensprechanrufe sofort annehmen</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The intercom call starts with your microphone muted; press MUTE to speak.</source>
        <translation>Der Gegensprechanruf beginnt mit stummgeschaltetem Mikrofon; drücken Sie MUTE, um zu sprechen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>with the microphone muted</source>
        <translation>mit stummgeschaltetem Mikrofon</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Every call from this account&apos;s server is answered after it has rung this long.</source>
        <translation>Jeder Anruf vom Server dieses Kontos wird angenommen, nachdem er so lange geklingelt hat.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer every call after</source>
        <translation>Jeden Anruf annehmen nach</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Seconds of ringing before the answer</source>
        <translation>Sekunden Klingeln bis zur Annahme</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Only calls from this account&apos;s server answer by themselves.</source>
        <translation>Nur Anrufe vom Server dieses Kontos werden von selbst angenommen.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Directory</source>
        <translation>Verzeichnis</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>ldap://host or ldaps://host:636; empty: no directory search.</source>
        <translation>ldap://host oder ldaps://host:636; leer: keine Verzeichnissuche.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Base DN:</source>
        <translation>Basis-DN:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Where people are searched, e.g. ou=people,dc=example,dc=org.</source>
        <translation>Wo Personen gesucht werden, z. B. ou=people,dc=example,dc=org.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Bind DN:</source>
        <translation>Bind-DN:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Empty: an anonymous search.</source>
        <translation>Leer: anonyme Suche.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Directory password:</source>
        <translation>Verzeichnispasswort:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The bind DN&apos;s password, kept like the account&apos;s.</source>
        <translation>Das Passwort des Bind-DN, so sicher verwahrt wie das des Kontos.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Names:</source>
        <translation>Namen:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes searched for a typed name, shown as the name (inetOrgPerson: cn).</source>
        <translation>Attribute, in denen ein eingegebener Name gesucht und als Name gezeigt wird (inetOrgPerson: cn).</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Numbers:</source>
        <translation>Nummern:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes holding numbers (inetOrgPerson: telephoneNumber, mobile, homePhone).</source>
        <translation>Attribute mit Nummern (inetOrgPerson: telephoneNumber, mobile, homePhone).</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>VeskPhone IAX2 softphone</source>
        <translation>VeskPhone IAX2-Softphone</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>VeskPhone logo</source>
        <translation>VeskPhone-Logo</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Version 0.1.0</source>
        <translation>Version 0.1.0</translation>
    </message>
    <message>
        <location filename="../../ui/settingsdialog.cpp" line="+37"/>
        <source>Veskphone</source>
        <translation>Veskphone</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The server &quot;%1&quot; cannot be used.
%2</source>
        <translation>Der Server „%1“ kann nicht verwendet werden.
%2</translation>
    </message>
</context>
</TS>
