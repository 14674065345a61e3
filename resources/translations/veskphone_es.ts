<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CallQuality</name>
    <message>
        <location filename="../../engine/callquality.cpp" line="+48"/>
        <source>%1: %2 in, %3 out</source>
        <translation>%1: %2 entrante, %3 saliente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not reported</source>
        <translation>no informado</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Codec: %1, %2 kbit/s</source>
        <translation>Códec: %1, %2 kbit/s</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>unknown</source>
        <translation>desconocido</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Encryption: %1</source>
        <translation>Cifrado: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>none</source>
        <translation>ninguno</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Round trip: %1</source>
        <translation>Ida y vuelta: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>not measured yet</source>
        <translation>aún sin medir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter</source>
        <translation>Jitter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lost</source>
        <translation>Perdidos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Late</source>
        <translation>Tardíos</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jitter buffer</source>
        <translation>Búfer de jitter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Quality (estimate): %1 of 4.5</source>
        <translation>Calidad (estimación): %1 de 4,5</translation>
    </message>
</context>
<context>
    <name>ContactExport</name>
    <message>
        <location filename="../../prefs/contactexport.cpp" line="+25"/>
        <source>&quot;%1&quot; cannot be written: %2</source>
        <translation>«%1» no se puede escribir: %2</translation>
    </message>
</context>
<context>
    <name>ContactImport</name>
    <message>
        <location filename="../../prefs/contactimport.cpp" line="+49"/>
        <source>&quot;%1&quot; is too large for an address book.</source>
        <translation>«%1» es demasiado grande para una libreta de direcciones.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a vCard file: it is not text.</source>
        <translation>«%1» no es un archivo vCard: no es texto.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&quot;%1&quot; is not a CSV file: it is not text.</source>
        <translation>«%1» no es un archivo CSV: no es texto.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; holds no vCard (no BEGIN:VCARD ... END:VCARD).</source>
        <translation>«%1» no contiene ninguna vCard (falta BEGIN:VCARD ... END:VCARD).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&quot;%1&quot; is not a contacts table: its first row names no column for names or numbers.</source>
        <translation>«%1» no es una tabla de contactos: su primera fila no nombra ninguna columna de nombres o números.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>&quot;%1&quot; cannot be read: %2</source>
        <translation>«%1» no se puede leer: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&quot;%1&quot; holds no contacts.</source>
        <translation>«%1» no contiene contactos.</translation>
    </message>
</context>
<context>
    <name>ContactImportDialog</name>
    <message>
        <location filename="../../ui/contactimportdialog.cpp" line="+15"/>
        <source>Import contacts</source>
        <translation>Importar contactos</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&quot;%1&quot;: %2 to add, %3 skipped.</source>
        <translation>«%1»: %2 para añadir, %3 omitidos.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contacts in the file</source>
        <translation>Contactos del archivo</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add 1 contact</source>
        <translation>Añadir 1 contacto</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Add %1 contacts</source>
        <translation>Añadir %1 contactos</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>added</source>
        <translation>añadido</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: no number</source>
        <translation>omitido: sin número</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: already in the phone book as &quot;%1&quot;</source>
        <translation>omitido: ya está en la agenda como «%1»</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>skipped: twice in the file</source>
        <translation>omitido: repetido en el archivo</translation>
    </message>
</context>
<context>
    <name>ContactsDialog</name>
    <message>
        <location filename="../../ui/forms/contactsdialog.ui" line="+14"/>
        <location line="+75"/>
        <source>Contacts</source>
        <translation>Contactos</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>Number/URL:</source>
        <translation>Número/URL:</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>Add contacts from a vCard or CSV file</source>
        <translation>Añadir contactos desde un archivo vCard o CSV</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Import...</source>
        <translation>Importar...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Write every contact to a vCard or CSV file</source>
        <translation>Guardar todos los contactos en un archivo vCard o CSV</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export...</source>
        <translation>Exportar...</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+3"/>
        <source>Search the directory</source>
        <translation>Buscar en el directorio</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A name or number to look up in the company directory set in the settings</source>
        <translation>Un nombre o número que buscar en el directorio de la empresa configurado en los ajustes</translation>
    </message>
    <message>
        <location filename="../../ui/contactsdialog.cpp" line="+19"/>
        <source>Address books (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;All files (*)</source>
        <translation>Libretas de direcciones (*.vcf *.vcard *.csv);;vCard (*.vcf *.vcard);;CSV (*.csv);;Todos los archivos (*)</translation>
    </message>
    <message>
        <location line="+116"/>
        <location line="+22"/>
        <source>Import contacts</source>
        <translation>Importar contactos</translation>
    </message>
    <message>
        <location line="-13"/>
        <location line="+27"/>
        <source>Export contacts</source>
        <translation>Exportar contactos</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Number</source>
        <translation>Número</translation>
    </message>
</context>
<context>
    <name>DirectoryLookup</name>
    <message>
        <location filename="../../ui/directorylookup.cpp" line="+38"/>
        <source>Nobody in the directory matches.</source>
        <translation>Nadie del directorio coincide.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>No directory is set (Settings, Directory).</source>
        <translation>No hay directorio configurado (Ajustes, Directorio).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Searching the directory...</source>
        <translation>Buscando en el directorio...</translation>
    </message>
</context>
<context>
    <name>IaxWrapper</name>
    <message>
        <location filename="../../engine/iaxwrapper.cpp" line="+50"/>
        <source>cannot initialize iaxclient!
</source>
        <translation>¡no se puede iniciar el cliente IAX!
</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>cannot start processing thread!
</source>
        <translation>¡no se puede iniciar el hilo de procesamiento!
</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperdispatch.cpp" line="+112"/>
        <source>poor connection</source>
        <translation>conexión deficiente</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrapperrecording.cpp" line="+12"/>
        <source>Recording failed [%1]</source>
        <translation>Error de grabación [%1]</translation>
    </message>
    <message>
        <location filename="../../engine/iaxwrappersleep.cpp" line="+34"/>
        <source>going to sleep</source>
        <translation>suspensión del equipo</translation>
    </message>
</context>
<context>
    <name>IncomingCallNotifier</name>
    <message>
        <location filename="../../desktop/incomingcallnotifier.cpp" line="+42"/>
        <source>Incoming call</source>
        <translation>Llamada entrante</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Incoming call on %1</source>
        <translation>Llamada entrante en %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer</source>
        <translation>Contestar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../ui/forms/mainwindow.ui" line="+35"/>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>minimize</source>
        <translation>minimizar</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>exit</source>
        <translation>salir</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call timer</source>
        <translation>Duración de la llamada</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Timer</source>
        <translation>Duración</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Call status</source>
        <translation>Estado de la llamada</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Unknown</source>
        <translation>Desconocido</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Older call</source>
        <translation>Llamada anterior</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry older (Right or Down)</source>
        <translation>Registro de llamadas, una entrada más antigua (Derecha o Abajo)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Newer call</source>
        <translation>Llamada siguiente</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The call register, one entry newer (Left or Up)</source>
        <translation>Registro de llamadas, una entrada más reciente (Izquierda o Arriba)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Phone book</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Deletes the last digit of the number (Backspace)</source>
        <translation>Borra el último dígito del número (Retroceso)</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>Star</source>
        <translation>Asterisco</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Pound</source>
        <translation>Almohadilla</translation>
    </message>
    <message>
        <location line="+52"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+102"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+204"/>
        <source>Hold</source>
        <translation>En espera</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Credit</source>
        <translation>Saldo</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+20"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-45"/>
        <source>Dial</source>
        <translation>Llamar</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Drop</source>
        <translation>Colgar</translation>
    </message>
    <message>
        <location line="+23"/>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="+40"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Mute the microphone (M)</source>
        <translation>Silenciar el micrófono (M)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+125"/>
        <source>Transfer</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Transfer the call (T)</source>
        <translation>Transferir la llamada (T)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Swap</source>
        <translation>Alternar</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Swap the talking and the held call (S)</source>
        <translation>Alternar entre la llamada activa y la retenida (S)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-80"/>
        <location line="+84"/>
        <source>Conference</source>
        <translation>Conferencia</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Join both calls in a conference (C)</source>
        <translation>Unir ambas llamadas en conferencia (C)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+16"/>
        <source>Do not disturb</source>
        <translation>No molestar</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Do not disturb (D)</source>
        <translation>No molestar (D)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The other call</source>
        <translation>La otra llamada</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Microphone muted</source>
        <translation>Micrófono silenciado</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The other side cannot hear you</source>
        <translation>El otro lado no le oye</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>muted</source>
        <translation>silencio</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Do not disturb is on</source>
        <translation>No molestar está activado</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Calls to this phone are turned away busy</source>
        <translation>Las llamadas a este teléfono se rechazan como ocupado</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>DND</source>
        <translation>NM</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Encrypted call</source>
        <translation>Llamada cifrada</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>This call is encrypted</source>
        <translation>Esta llamada está cifrada</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>HD voice</source>
        <translation>Voz HD</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>HD voice: this call is wideband</source>
        <translation>Voz HD: esta llamada es de banda ancha</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Microphone level</source>
        <translation>Nivel del micrófono</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Speaker level</source>
        <translation>Nivel del altavoz</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Speaker</source>
        <translation>Altavoz</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Contact name</source>
        <translation>Nombre del contacto</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Number</source>
        <translation>Número</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accessibility.cpp" line="-47"/>
        <source>Dial the transfer target</source>
        <translation>Llamar al destino de la transferencia</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-9"/>
        <source>Answer waiting call</source>
        <translation>Contestar la llamada en espera</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+50"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-10"/>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <location line="-49"/>
        <source>Hang up</source>
        <translation>Colgar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Answer</source>
        <translation>Contestar</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Declines the waiting call</source>
        <translation>Rechaza la llamada en espera</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hangs up</source>
        <translation>Cuelga</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Rejects the call</source>
        <translation>Rechaza la llamada</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Recent numbers</source>
        <translation>Números recientes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account of the call</source>
        <translation>Cuenta de la llamada</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+31"/>
        <source>Voicemail</source>
        <translation>Buzón de voz</translation>
    </message>
    <message>
        <location line="-30"/>
        <location line="+22"/>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+23"/>
        <source>Recording</source>
        <translation>Grabación</translation>
    </message>
    <message>
        <location line="-22"/>
        <location filename="../../ui/mainwindow_quality.cpp" line="+51"/>
        <source>Call quality</source>
        <translation>Calidad de la llamada</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>On</source>
        <translation>Activado</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-1"/>
        <source>Unmute</source>
        <translation>Activar sonido</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Stop recording</source>
        <translation>Detener la grabación</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Open the recording</source>
        <translation>Abrir la grabación</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Voicemail, %1 new</source>
        <translation>Buzón de voz, %1 nuevos</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accountlist.cpp" line="+20"/>
        <source>Name of the account:</source>
        <translation>Nombre de la cuenta:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>New account...</source>
        <translation>Nueva cuenta...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rename account...</source>
        <translation>Renombrar cuenta...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove account...</source>
        <translation>Eliminar cuenta...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Account chooser and recent numbers</source>
        <translation>Selector de cuenta y números recientes</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>New account</source>
        <translation>Nueva cuenta</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Rename account</source>
        <translation>Renombrar cuenta</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Remove account</source>
        <translation>Eliminar cuenta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove the account %1? Its settings and password are deleted.</source>
        <translation>¿Eliminar la cuenta %1? Se borrarán sus ajustes y su contraseña.</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_accounts.cpp" line="+62"/>
        <source>The account calls go out from</source>
        <translation>La cuenta desde la que salen las llamadas</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Numbers dialled lately</source>
        <translation>Números marcados recientemente</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="-142"/>
        <source>With: %1</source>
        <translation>Con: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>On hold: %1</source>
        <translation>En espera: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Talking: %1</source>
        <translation>Hablando: %1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Call Waiting [%1]</source>
        <translation>Llamada en espera [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="+71"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+8"/>
        <source>Do Not Disturb [%1]</source>
        <translation>No molestar [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+60"/>
        <location line="+22"/>
        <source>Transferring [%1]</source>
        <translation>Transfiriendo [%1]</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>Transfer to...</source>
        <translation>Transferir a...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-33"/>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+10"/>
        <source>Connected...</source>
        <translation>Conectado...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_callcontrol.cpp" line="+20"/>
        <source>Swap calls</source>
        <translation>Alternar llamadas</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Transfer to the number</source>
        <translation>Transferir al número</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Transfer...</source>
        <translation>Transferir...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Record the call</source>
        <translation>Grabar la llamada</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Decline waiting call</source>
        <translation>Rechazar la llamada en espera</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Call quality...</source>
        <translation>Calidad de la llamada...</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_calldisplay.cpp" line="-91"/>
        <source>Registered</source>
        <translation>Registrado</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Unregistered</source>
        <translation>No registrado</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Calling [%1]...</source>
        <translation>Llamando [%1]...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>AnsweredCall [%1]</source>
        <translation>Contestada [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>HoldCall [%1]</source>
        <translation>En espera [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>ResumedCall [%1]</source>
        <translation>Reanudada [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Free</source>
        <translation>Libre</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Busy...</source>
        <translation>Ocupado...</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Call Failed [%1]</source>
        <translation>Llamada fallida [%1]</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ringing [OUT]</source>
        <translation>Sonando [SALIENTE]</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Ringing [IN - %1]</source>
        <translation>Sonando [ENTRANTE - %1]</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>On Hold [%1]</source>
        <translation>En espera [%1]</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+11"/>
        <location line="+1"/>
        <source>Dropped [%1]</source>
        <translation>Colgada [%1]</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Reg. Inactive [%1]</source>
        <translation>Reg. inactivo [%1]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Logging in...</source>
        <translation>Registrando...</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Bad Server [%1]</source>
        <translation>Servidor no válido [%1]</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Logged In [ %1 ]</source>
        <translation>Registrado [ %1 ]</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Reg. Rejected [%1]</source>
        <translation>Reg. rechazado [%1]</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Reg. Timeout [%1]</source>
        <translation>Reg. agotado [%1]</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_menu.cpp" line="+15"/>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Disconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_quality.cpp" line="-16"/>
        <source>Call quality: %1 of 4 bars (an estimate)</source>
        <translation>Calidad de la llamada: %1 de 4 barras (estimación)</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The quality is estimated from the network figures (the ITU-T G.107 E-model), from 1 (bad) to 4.5 (the best a call can be).</source>
        <translation>La calidad se estima a partir de los datos de la red (modelo E de la UIT-T G.107), de 1 (mala) a 4,5 (lo mejor que puede ser una llamada).</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_recording.cpp" line="+18"/>
        <source>Record the call (R)</source>
        <translation>Grabar la llamada (R)</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Recording to %1</source>
        <translation>Grabando en %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Open the recording %1</source>
        <translation>Abrir la grabación %1</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_voicemail.cpp" line="+36"/>
        <source>%1 new, %2 old messages: press to call your voicemail</source>
        <translation>%1 mensajes nuevos, %2 antiguos: pulse para llamar a su buzón de voz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 new, %2 old messages</source>
        <translation>%1 mensajes nuevos, %2 antiguos</translation>
    </message>
    <message>
        <location filename="../../ui/mainwindow_wiring.cpp" line="+92"/>
        <source>Error message:%1
Application will exit!
</source>
        <translation>Mensaje de error:%1
¡La aplicación se cerrará!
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
        <translation>Mostrar</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Do not disturb</source>
        <translation>No molestar</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>VeskPhone: in a call</source>
        <translation>VeskPhone: en una llamada</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>VeskPhone: logged in</source>
        <translation>VeskPhone: registrado</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>VeskPhone: not logged in</source>
        <translation>VeskPhone: no registrado</translation>
    </message>
</context>
<context>
    <name>RingCommand</name>
    <message>
        <location filename="../../desktop/ringcommand.cpp" line="+60"/>
        <source>Ring command failed [%1]</source>
        <translation>Falló el comando de timbre [%1]</translation>
    </message>
</context>
<context>
    <name>ServerAddress</name>
    <message>
        <location filename="../../ui/serveraddress.cpp" line="+23"/>
        <source>The port after the colon must be a number from 1 to 65535.</source>
        <translation>El puerto tras los dos puntos debe ser un número de 1 a 65535.</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>The server address must not contain blanks.</source>
        <translation>La dirección del servidor no debe contener espacios.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The IPv6 address must end with &quot;]&quot;.</source>
        <translation>La dirección IPv6 debe terminar en «]».</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>The server address has no host name.</source>
        <translation>La dirección del servidor no tiene nombre de host.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Only a port, after a colon, may follow the IPv6 address.</source>
        <translation>Tras la dirección IPv6 solo puede ir un puerto, después de dos puntos.</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <location filename="../../ui/forms/settingsdialog.ui" line="+14"/>
        <source>Settings Dialog</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <location line="+932"/>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location line="-921"/>
        <source>Register</source>
        <translation>Registro</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>UserName:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+718"/>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <location line="-701"/>
        <source>Server Name:</source>
        <translation>Servidor:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&lt;html&gt;&lt;body&gt;No account yet? Get one at &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;¿Aún sin cuenta? Consiga una en &lt;a href=&quot;https://www.vesk-software.com/signup&quot;&gt;https://www.vesk-software.com/signup&lt;/a&gt; !&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Off: only the servers of your accounts can ring this phone. On: also direct calls from anyone who proves its address.</source>
        <translation>Desactivado: solo los servidores de sus cuentas pueden llamar a este teléfono. Activado: también llamadas directas de quien demuestre su dirección.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Accept direct calls from anyone</source>
        <translation>Aceptar llamadas directas de cualquiera</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Ring with Buzzer</source>
        <translation>Sonar con el zumbador</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Ring as system sound</source>
        <translation>Sonar como sonido del sistema</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Off: the ring pauses music as a call does. On: it rings at the system sounds&apos; volume.</source>
        <translation>Desactivado: el timbre pausa la música como una llamada. Activado: suena al volumen de los sonidos del sistema.</translation>
    </message>
    <message>
        <location line="-42"/>
        <source>Output:</source>
        <translation>Salida:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Input:</source>
        <translation>Entrada:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Ring:</source>
        <translation>Timbre:</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Codec</source>
        <translation>Códec</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Codec order</source>
        <translation>Orden de códecs</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The codecs calls may use, most wanted first; the checked one leads</source>
        <translation>Los códecs que pueden usar las llamadas, el preferido primero; el marcado va delante</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Sooner</source>
        <translation>Antes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec sooner</source>
        <translation>Preferir antes el códec seleccionado</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Later</source>
        <translation>Después</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Want the selected codec later</source>
        <translation>Preferir después el códec seleccionado</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Not available: this phone has no iLBC codec</source>
        <translation>No disponible: este teléfono no tiene códec iLBC</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Not available: this phone has no G.723.1 codec</source>
        <translation>No disponible: este teléfono no tiene códec G.723.1</translation>
    </message>
    <message>
        <location line="-53"/>
        <location line="+10"/>
        <location line="+10"/>
        <source>HD voice (wideband); the other codecs follow when the other side lacks it</source>
        <translation>Voz HD (banda ancha); los demás códecs siguen si el otro lado no la tiene</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Encryption:</source>
        <translation>Cifrado:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Encrypt calls (AES-128): never, when the server offers it, or always (calls the server will not encrypt end)</source>
        <translation>Cifrar las llamadas (AES-128): nunca, cuando el servidor lo ofrece, o siempre (las llamadas que el servidor no cifre terminan)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Off</source>
        <translation>Desactivado</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>When offered</source>
        <translation>Si se ofrece</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Required</source>
        <translation>Obligatorio</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Filter</source>
        <translation>Filtros</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Automatic Gain Control</source>
        <translation>Control automático de ganancia</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Noise Reduction</source>
        <translation>Reducción de ruido</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Analog Gain Control</source>
        <translation>Control analógico de ganancia</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Comfort Noise</source>
        <translation>Ruido de confort</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Silence Suppression</source>
        <translation>Supresión de silencios</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Echo Cancellation</source>
        <translation>Cancelación de eco</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Voicemail:</source>
        <translation>Buzón de voz:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The number that reaches this account&apos;s mailbox; empty: no voicemail key on the display.</source>
        <translation>El número del buzón de voz de esta cuenta; vacío: sin tecla de buzón en la pantalla.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Closing the window hides it; the tray icon brings it back.</source>
        <translation>Cerrar la ventana la oculta; el icono de la bandeja la recupera.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep in the tray</source>
        <translation>Mantener en la bandeja</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Start with the window hidden in the tray.</source>
        <translation>Iniciar con la ventana oculta en la bandeja.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start hidden</source>
        <translation>Iniciar oculto</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Off: the phone starts without registering; connect from its menu.</source>
        <translation>Desactivado: el teléfono se inicia sin registrarse; conéctese desde su menú.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect when the phone starts</source>
        <translation>Conectar al iniciar</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring sound for incoming calls; the display still shows them.</source>
        <translation>Sin timbre para las llamadas entrantes; la pantalla las sigue mostrando.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring</source>
        <translation>Timbre silencioso</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ring-back tone while the other side rings.</source>
        <translation>Sin tono de llamada mientras suena en el otro lado.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Silent ring-back</source>
        <translation>Tono de llamada silencioso</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Run this program when a call rings, with the caller&apos;s name and number as its last arguments.</source>
        <translation>Ejecutar este programa cuando suene una llamada, con el nombre y el número de quien llama como últimos argumentos.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Run on ring:</source>
        <translation>Ejecutar al sonar:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Program to run on ring</source>
        <translation>Programa que se ejecuta al sonar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A program and its own arguments; the caller&apos;s name and number follow after --.</source>
        <translation>Un programa y sus propios argumentos; el nombre y el número de quien llama siguen tras --.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Answer</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Calls this account&apos;s server marks as intercom or paging calls are answered at once, after a short tone.</source>
        <translation>Las llamadas que el servidor de esta cuenta marca como intercomunicador o aviso se contestan al momento, tras un tono breve.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer intercom calls at once</source>
        <translation>Contestar al momento las llamadas de intercomunicador</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The intercom call starts with your microphone muted; press MUTE to speak.</source>
        <translation>La llamada de intercomunicador empieza con el micrófono silenciado; pulse MUTE para hablar.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>with the microphone muted</source>
        <translation>con el micrófono silenciado</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Every call from this account&apos;s server is answered after it has rung this long.</source>
        <translation>Toda llamada del servidor de esta cuenta se contesta tras sonar este tiempo.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Answer every call after</source>
        <translation>Contestar toda llamada tras</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Seconds of ringing before the answer</source>
        <translation>Segundos de timbre antes de contestar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Only calls from this account&apos;s server answer by themselves.</source>
        <translation>Solo las llamadas del servidor de esta cuenta se contestan solas.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Directory</source>
        <translation>Directorio</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>ldap://host or ldaps://host:636; empty: no directory search.</source>
        <translation>ldap://host o ldaps://host:636; vacío: sin búsqueda en el directorio.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Base DN:</source>
        <translation>DN base:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Where people are searched, e.g. ou=people,dc=example,dc=org.</source>
        <translation>Dónde se busca a las personas, p. ej. ou=people,dc=example,dc=org.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Bind DN:</source>
        <translation>DN de enlace:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Empty: an anonymous search.</source>
        <translation>Vacío: búsqueda anónima.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Directory password:</source>
        <translation>Contraseña del directorio:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The bind DN&apos;s password, kept like the account&apos;s.</source>
        <translation>La contraseña del DN de enlace, guardada como la de la cuenta.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Names:</source>
        <translation>Nombres:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes searched for a typed name, shown as the name (inetOrgPerson: cn).</source>
        <translation>Atributos donde se busca un nombre escrito, mostrados como nombre (inetOrgPerson: cn).</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Numbers:</source>
        <translation>Números:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Attributes holding numbers (inetOrgPerson: telephoneNumber, mobile, homePhone).</source>
        <translation>Atributos con números (inetOrgPerson: telephoneNumber, mobile, homePhone).</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>VeskPhone IAX2 softphone</source>
        <translation>VeskPhone, softphone IAX2</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>VeskPhone logo</source>
        <translation>Logotipo de VeskPhone</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Version 0.1.0</source>
        <translation>Versión 0.1.0</translation>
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
        <translation>El servidor «%1» no se puede usar.
%2</translation>
    </message>
</context>
</TS>
