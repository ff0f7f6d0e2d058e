<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Addressing::AddressRules</name>
    <message>
        <source>Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: &quot;</source>
        <translation>La ubicación no puede usarse porque está bloqueada por el motivo: &quot;</translation>
    </message>
    <message>
        <source> ! Por favor, verifique!</source>
        <translation> ¡Verifique, por favor!</translation>
    </message>
    <message>
        <source>Já existem </source>
        <translation>Ya hay </translation>
    </message>
    <message>
        <source> Caixas/Peças do Produto </source>
        <translation> cajas/piezas del producto </translation>
    </message>
    <message>
        <source> endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!</source>
        <translation> en esta ubicación, y no se permite mezclar productos. ¡Verifique, por favor!</translation>
    </message>
    <message>
        <source>Atenção! Endereço não informado!</source>
        <translation>¡Atención! ¡Falta la ubicación!</translation>
    </message>
    <message>
        <source>Operação não permitida! Endereço não localizado ou não disponível!</source>
        <translation>¡Operación no permitida! ¡Ubicación no encontrada o no disponible!</translation>
    </message>
    <message>
        <source>Não é permitido endereçar Caixas/Peças em Endereços configurados para Armazenar Pallets! Por favor, verifique!</source>
        <translation>¡No se permite ubicar cajas/piezas en ubicaciones configuradas para almacenar pallets! ¡Verifique, por favor!</translation>
    </message>
    <message>
        <source>Endereço informado não pertence à Câmara Destino informada!</source>
        <translation>¡La ubicación no pertenece a la cámara destino indicada!</translation>
    </message>
    <message>
        <source>Operação não permitida! O Endereço </source>
        <translation>¡Operación no permitida! La ubicación </translation>
    </message>
    <message>
        <source> é do tipo Único e já existe uma caixa endereçada!</source>
        <translation> es de tipo Única y ya tiene una caja ubicada.</translation>
    </message>
    <message>
        <source>Operação não permitida! Endereço já alocado!</source>
        <translation>¡Operación no permitida! ¡Ubicación ya ocupada!</translation>
    </message>
    <message>
        <source> é do tipo Coletivo com Capacidade para </source>
        <translation> es de tipo Colectiva con capacidad para </translation>
    </message>
    <message>
        <source> Caixas/Peças, e já existem </source>
        <translation> cajas/piezas, y ya tiene </translation>
    </message>
    <message>
        <source> Caixas/Peças endereçadas!</source>
        <translation> cajas/piezas ubicadas.</translation>
    </message>
</context>
<context>
    <name>Addressing::AddressingSession</name>
    <message>
        <source>Atenção! Câmara Destino não informada!</source>
        <translation>¡Atención! ¡Falta la cámara destino!</translation>
    </message>
    <message>
        <source>Primeiro endereçamento</source>
        <translation>Primera ubicación</translation>
    </message>
    <message>
        <source>Movida de </source>
        <translation>Movida desde </translation>
    </message>
    <message>
        <source>Já estava no endereço</source>
        <translation>Ya estaba en la ubicación</translation>
    </message>
    <message>
        <source>Endereço escolhido: </source>
        <translation>Ubicación elegida: </translation>
    </message>
    <message>
        <source>Caixa </source>
        <translation>Caja </translation>
    </message>
    <message>
        <source>Atenção! Usuário sem permissão de digitar o codigo de barras manualmente!<byte value="xd"/>Verifique as permissões no cadastro de funcionário!</source>
        <translation>¡Atención! ¡El usuario no tiene permiso para digitar el código de barras a mano!<byte value="xd"/>Verifique los permisos en el registro del empleado.</translation>
    </message>
    <message>
        <source>É necessário selecionar as caixas que deseja mudar de câmara.</source>
        <translation>Seleccione las cajas que desea cambiar de cámara.</translation>
    </message>
    <message>
        <source>O código da câmara deve ser um número inteiro. Verifique!</source>
        <translation>El código de la cámara debe ser un número entero. ¡Verifique!</translation>
    </message>
    <message>
        <source>Câmara informada não encontrada. Verifique!</source>
        <translation>Cámara no encontrada. ¡Verifique!</translation>
    </message>
    <message>
        <source>Atenção! Usuário sem permissão para desfazer leituras!<byte value="xd"/>Verifique as permissões no cadastro de funcionário!</source>
        <translation>¡Atención! ¡El usuario no tiene permiso para deshacer lecturas!<byte value="xd"/>Verifique los permisos en el registro del empleado.</translation>
    </message>
    <message>
        <source>Marque as leituras que deseja desfazer.</source>
        <translation>Marque las lecturas que desea deshacer.</translation>
    </message>
    <message>
        <source>Leitura desfeita: a caixa %1 voltou para onde estava antes da leitura.</source>
        <translation>Lectura deshecha: la caja %1 volvió a donde estaba antes de la lectura.</translation>
    </message>
    <message>
        <source>Leituras desfeitas: %1 caixas voltaram para onde estavam antes da leitura.</source>
        <translation>Lecturas deshechas: %1 cajas volvieron a donde estaban antes de la lectura.</translation>
    </message>
    <message>
        <source>Atenção! A caixa %1 foi movida depois da leitura e não pode ser desfeita: ela continua onde está.</source>
        <translation>¡Atención! La caja %1 se movió después de la lectura y no se puede deshacer: sigue donde está.</translation>
    </message>
    <message>
        <source>Atenção! As caixas %1 foram movidas depois das leituras e não podem ser desfeitas: elas continuam onde estão.</source>
        <translation>¡Atención! Las cajas %1 se movieron después de las lecturas y no se pueden deshacer: siguen donde están.</translation>
    </message>
</context>
<context>
    <name>Addressing::ChamberSelection</name>
    <message>
        <source>Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!</source>
        <translation>¡Atención! Cámara no encontrada o no pertenece a la empresa conectada. ¡Verifique, por favor!</translation>
    </message>
    <message>
        <source>Endereço inválido ou não cadastrado!</source>
        <translation>¡Ubicación inválida o no registrada!</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelReading</name>
    <message>
        <source>É necessário informar a câmara destino!</source>
        <translation>¡Indique la cámara destino!</translation>
    </message>
    <message>
        <source>Atenção! Esta etiqueta já pertence ao Pallet </source>
        <translation>¡Atención! Esta etiqueta ya pertenece al pallet </translation>
    </message>
    <message>
        <source>! Para endereça-la é preciso endereçar o Pallet ou então desmontar o mesmo!</source>
        <translation>. Para ubicarla, ubique el pallet o desármelo.</translation>
    </message>
    <message>
        <source>Caixa já expedida!</source>
        <translation>¡Caja ya despachada!</translation>
    </message>
    <message>
        <source>Caixa está cancelada!</source>
        <translation>¡Caja cancelada!</translation>
    </message>
    <message>
        <source>Caixa está estornada!</source>
        <translation>¡Caja revertida!</translation>
    </message>
    <message>
        <source>Etiqueta de endereço ilegível: a câmara ou o endereço não é um número. Leia a etiqueta novamente ou digite os códigos.</source>
        <translation>Etiqueta de ubicación ilegible: la cámara o la ubicación no es un número. Lea la etiqueta de nuevo o digite los códigos.</translation>
    </message>
    <message>
        <source>Caixa não está cadastrada no sistema ou já foi expedida!</source>
        <translation>¡Caja no registrada en el sistema o ya despachada!</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelTesterDialog</name>
    <message>
        <source>&amp;Testar</source>
        <translation>&amp;Probar</translation>
    </message>
    <message>
        <source>&amp;Verificar Leiautes</source>
        <translation>&amp;Verificar formatos</translation>
    </message>
    <message>
        <source>Testar Etiqueta</source>
        <translation>Probar etiqueta</translation>
    </message>
    <message>
        <source>Destino: %1 — nada é gravado</source>
        <translation>Destino: %1 — no se graba nada</translation>
    </message>
    <message>
        <source>nenhuma câmara informada</source>
        <translation>ninguna cámara indicada</translation>
    </message>
    <message>
        <source>&amp;Etiqueta</source>
        <translation>&amp;Etiqueta</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Leia ou digite uma etiqueta no campo Etiqueta.</source>
        <translation>Lea o digite una etiqueta en el campo Etiqueta.</translation>
    </message>
    <message>
        <source>Leiautes: nenhum conflito entre os leiautes configurados.</source>
        <translation>Formatos: ningún conflicto entre los formatos configurados.</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelTrial</name>
    <message>
        <source>Câmara destino informada</source>
        <translation>Cámara destino indicada</translation>
    </message>
    <message>
        <source>Etiqueta fora de pallet</source>
        <translation>Etiqueta fuera de pallet</translation>
    </message>
    <message>
        <source>Caixa cadastrada e não expedida</source>
        <translation>Caja registrada y no despachada</translation>
    </message>
    <message>
        <source>Caixa sem pedido de expedição</source>
        <translation>Caja sin pedido de despacho</translation>
    </message>
    <message>
        <source>Caixa não cancelada</source>
        <translation>Caja no cancelada</translation>
    </message>
    <message>
        <source>Caixa não estornada</source>
        <translation>Caja no revertida</translation>
    </message>
    <message>
        <source>Mistura de produtos no endereço</source>
        <translation>Mezcla de productos en la ubicación</translation>
    </message>
    <message>
        <source>Caixa já no endereço escolhido</source>
        <translation>Caja ya en la ubicación elegida</translation>
    </message>
    <message>
        <source>É necessário informar a câmara destino!</source>
        <translation>¡Indique la cámara destino!</translation>
    </message>
    <message>
        <source>sim, nada a gravar</source>
        <translation>sí, nada que grabar</translation>
    </message>
    <message>
        <source>não</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Gravaria: moveria a caixa de %1 para %2</source>
        <translation>Grabaría: movería la caja de %1 a %2</translation>
    </message>
    <message>
        <source>Gravaria: primeiro endereçamento da caixa em %1</source>
        <translation>Grabaría: primera ubicación de la caja en %1</translation>
    </message>
    <message>
        <source>Nada a gravar: a caixa já estava no endereço %1</source>
        <translation>Nada que grabar: la caja ya estaba en la ubicación %1</translation>
    </message>
    <message>
        <source>Recusaria: </source>
        <translation>Rechazaría: </translation>
    </message>
    <message>
        <source>Falha no banco de dados: </source>
        <translation>Falla en la base de datos: </translation>
    </message>
    <message>
        <source>Etiqueta: &quot;%1&quot; (%2 caracteres)</source>
        <translation>Etiqueta: &quot;%1&quot; (%2 caracteres)</translation>
    </message>
    <message>
        <source>Leiaute: nenhum para %1 caracteres</source>
        <translation>Formato: ninguno para %1 caracteres</translation>
    </message>
    <message>
        <source>Leiaute: &quot;%1&quot; (%2 caracteres)%3</source>
        <translation>Formato: &quot;%1&quot; (%2 caracteres)%3</translation>
    </message>
    <message>
        <source>, %1 leiautes para este comprimento</source>
        <translation>, %1 formatos para esta longitud</translation>
    </message>
    <message>
        <source>Número da caixa: posição %1, %2 dígitos%3</source>
        <translation>Número de caja: posición %1, %2 dígitos%3</translation>
    </message>
    <message>
        <source> mais %1 do código da fábrica</source>
        <translation> más %1 del código de la planta</translation>
    </message>
    <message>
        <source>Corte: &quot;%1&quot;</source>
        <translation>Corte: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Caixa: %1 (lote de entrada %2), %3</source>
        <translation>Caja: %1 (lote de entrada %2), %3</translation>
    </message>
    <message>
        <source>endereçada em </source>
        <translation>ubicada en </translation>
    </message>
    <message>
        <source>sem endereçamento aberto</source>
        <translation>sin ubicación abierta</translation>
    </message>
    <message>
        <source>Caixa: nenhuma encontrada</source>
        <translation>Caja: ninguna encontrada</translation>
    </message>
    <message>
        <source>[ok] </source>
        <translation>[ok] </translation>
    </message>
    <message>
        <source>[recusa] </source>
        <translation>[rechazo] </translation>
    </message>
    <message>
        <source>Dois leiautes para etiquetas de %1 caracteres: &quot;%2&quot; e &quot;%3&quot;; a leitura usa o primeiro campo que encontrar</source>
        <translation>Dos formatos para etiquetas de %1 caracteres: &quot;%2&quot; y &quot;%3&quot;; la lectura usa el primer campo que encuentre</translation>
    </message>
    <message>
        <source>Leiaute &quot;%1&quot; (%2 caracteres): o campo %3 (posição %4, %5 dígitos) passa do fim da etiqueta</source>
        <translation>Formato &quot;%1&quot; (%2 caracteres): el campo %3 (posición %4, %5 dígitos) pasa del final de la etiqueta</translation>
    </message>
    <message>
        <source>Leiaute &quot;%1&quot;: o código da fábrica (posições %2 a %3) sobrepõe o número da caixa (posições %4 a %5)</source>
        <translation>Formato &quot;%1&quot;: el código de la planta (posiciones %2 a %3) se superpone al número de caja (posiciones %4 a %5)</translation>
    </message>
    <message>
        <source>Câmara e endereço em números</source>
        <translation>Cámara y ubicación en números</translation>
    </message>
    <message>
        <source>Câmara cadastrada</source>
        <translation>Cámara registrada</translation>
    </message>
    <message>
        <source>Câmara ativa</source>
        <translation>Cámara activa</translation>
    </message>
    <message>
        <source>Câmara da empresa conectada</source>
        <translation>Cámara de la empresa conectada</translation>
    </message>
    <message>
        <source>Endereço ativo na câmara</source>
        <translation>Ubicación activa en la cámara</translation>
    </message>
    <message>
        <source>Endereço não bloqueado</source>
        <translation>Ubicación no bloqueada</translation>
    </message>
    <message>
        <source>Escolheria: %1, sem endereço</source>
        <translation>Elegiría: %1, sin ubicación</translation>
    </message>
    <message>
        <source>Escolheria: %1 / endereço %2</source>
        <translation>Elegiría: %1 / ubicación %2</translation>
    </message>
    <message>
        <source>%1: posição %2, %3 dígitos, corte &quot;%4&quot; (%5)</source>
        <translation>%1: posición %2, %3 dígitos, corte &quot;%4&quot; (%5)</translation>
    </message>
    <message>
        <source>código %1</source>
        <translation>código %1</translation>
    </message>
    <message>
        <source>não é um número</source>
        <translation>no es un número</translation>
    </message>
    <message>
        <source>Etiqueta de endereço: leiaute &quot;%1&quot; (%2 caracteres, prefixo &quot;%3&quot;)</source>
        <translation>Etiqueta de ubicación: formato &quot;%1&quot; (%2 caracteres, prefijo &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Endereço: nenhum no leiaute, a câmara sozinha</source>
        <translation>Ubicación: ninguna en el formato, solo la cámara</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>, a câmara sozinha</source>
        <translation>, solo la cámara</translation>
    </message>
    <message>
        <source>Depois da recusa: a câmara e o endereço ficam como estão</source>
        <translation>Tras el rechazo: la cámara y la ubicación quedan como están</translation>
    </message>
    <message>
        <source>Depois da recusa: nenhuma câmara escolhida</source>
        <translation>Tras el rechazo: ninguna cámara elegida</translation>
    </message>
    <message>
        <source>Depois da recusa: %1, sem endereço</source>
        <translation>Tras el rechazo: %1, sin ubicación</translation>
    </message>
    <message>
        <source>Escolheria: </source>
        <translation>Elegiría: </translation>
    </message>
</context>
<context>
    <name>Addressing::ReadingUndo</name>
    <message>
        <source>Desfazer leituras não está disponível neste banco de dados: falta a tabela TORVI_PCP.DESFAZ_ENDERECAMENTO. Peça ao administrador do sistema para criá-la.</source>
        <translation>Deshacer lecturas no está disponible en esta base de datos: falta la tabla TORVI_PCP.DESFAZ_ENDERECAMENTO. Pida al administrador del sistema que la cree.</translation>
    </message>
</context>
<context>
    <name>Addressing::TrialDialog</name>
    <message>
        <source>Experimentar importação - %1</source>
        <translation>Probar importación - %1</translation>
    </message>
    <message>
        <source>A importação pararia no primeiro erro e não gravaria nada do layout de registro dele: corrija o arquivo ou o layout e experimente de novo.</source>
        <translation>La importación se detendría en el primer error y no grabaría nada de su formato de registro: corrija el archivo o el formato y pruebe de nuevo.</translation>
    </message>
    <message>
        <source>Nada foi gravado: o experimento foi desfeito.</source>
        <translation>No se grabó nada: la prueba se deshizo.</translation>
    </message>
    <message>
        <source>Layout de registro</source>
        <translation>Formato de registro</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;Importar</source>
        <translation>&amp;Importar</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>Addressing::UndoReadingsDialog</name>
    <message>
        <source>&amp;Desfazer Marcadas</source>
        <translation>&amp;Deshacer Marcadas</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Desfazer Leituras</source>
        <translation>Deshacer Lecturas</translation>
    </message>
    <message>
        <source>Toque nas leituras que deseja desfazer. Um supervisor aprova com a senha. Uma caixa movida depois da leitura não pode ser desfeita.</source>
        <translation>Toque las lecturas que desea deshacer. Un supervisor aprueba con su contraseña. Una caja movida después de la lectura no se puede deshacer.</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Caja</translation>
    </message>
    <message>
        <source>De</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>Para</source>
        <translation>Hacia</translation>
    </message>
    <message>
        <source>Hora</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Pode desfazer</source>
        <translation>Se puede deshacer</translation>
    </message>
    <message>
        <source>Movida depois</source>
        <translation>Movida después</translation>
    </message>
    <message>
        <source>Marcadas: %1 de %2</source>
        <translation>Marcadas: %1 de %2</translation>
    </message>
    <message>
        <source>Nenhum
(primeira leitura)</source>
        <translation>Ninguna
(primera lectura)</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>A configuração %1 (&quot;%2&quot;) não é um caminho absoluto: indique nela o caminho completo do conversor CONVXPF.</source>
        <translation>La configuración %1 (&quot;%2&quot;) no es una ruta absoluta: indique en ella la ruta completa del conversor CONVXPF.</translation>
    </message>
    <message>
        <source>Não foi possível saber onde o conversor CONVXPF está instalado: indique o caminho completo dele na configuração %1.</source>
        <translation>No se pudo saber dónde está instalado el conversor CONVXPF: indique su ruta completa en la configuración %1.</translation>
    </message>
    <message>
        <source>O conversor CONVXPF &quot;%1&quot; não existe ou não pode ser executado. Instale-o ou indique o caminho completo dele na configuração %2.</source>
        <translation>El conversor CONVXPF &quot;%1&quot; no existe o no se puede ejecutar. Instálelo o indique su ruta completa en la configuración %2.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2. Verifique se a pasta do arquivo do coletor aceita gravação.</source>
        <translation>No se pudo grabar el archivo &quot;%1&quot;: %2. Verifique que la carpeta del archivo del colector permita escribir.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2.</source>
        <translation>No se pudo grabar el archivo &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o interpretador de comandos /bin/sh para converter o arquivo: %1.</source>
        <translation>No se pudo iniciar el intérprete de comandos /bin/sh para convertir el archivo: %1.</translation>
    </message>
    <message>
        <source>A conversão do arquivo &quot;%1&quot; pelo conversor CONVXPF não terminou em %2 segundos e foi interrompida. Verifique o arquivo e o conversor e importe de novo.</source>
        <translation>La conversión del archivo &quot;%1&quot; por el conversor CONVXPF no terminó en %2 segundos y se interrumpió. Verifique el archivo y el conversor e importe de nuevo.</translation>
    </message>
    <message>
        <source>O conversor CONVXPF não gerou a tabela &quot;%1&quot;%2. Verifique se ele está instalado e se o arquivo é do coletor.</source>
        <translation>El conversor CONVXPF no generó la tabla &quot;%1&quot;%2. Verifique que esté instalado y que el archivo sea del colector.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não é um arquivo comum (é uma pasta, um dispositivo ou um pipe) e não foi importado. Escolha o arquivo que o coletor gravou.</source>
        <translation>&quot;%1&quot; no es un archivo común (es una carpeta, un dispositivo o un pipe) y no se importó. Elija el archivo que grabó el colector.</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; tem %2 MB, mais que os %3 MB que a importação do coletor aceita, e não foi importado. Divida-o em arquivos menores e importe cada um.</source>
        <translation>El archivo &quot;%1&quot; tiene %2 MB, más que los %3 MB que acepta la importación del colector, y no se importó. Divídalo en archivos más pequeños e importe cada uno.</translation>
    </message>
    <message>
        <source>É necessário informar a câmara.</source>
        <translation>Indique la cámara.</translation>
    </message>
    <message>
        <source>Não existe layout para importação de dados com origem &quot;Coletor de Dados&quot;.</source>
        <translation>No existe formato de importación de datos con origen &quot;Coletor de Dados&quot;.</translation>
    </message>
    <message>
        <source>Nenhum layout de importação foi escolhido. Escolha um layout na lista para importar o arquivo.</source>
        <translation>No se eligió ningún formato de importación. Elija un formato de la lista para importar el archivo.</translation>
    </message>
    <message>
        <source>Arquivo &quot;%1&quot;, não encontrado.</source>
        <translation>Archivo &quot;%1&quot; no encontrado.</translation>
    </message>
    <message>
        <source>Confirma importação de arquivo?</source>
        <translation>¿Confirma la importación del archivo?</translation>
    </message>
    <message>
        <source>O layout de importação %1 não existe mais.</source>
        <translation>El formato de importación %1 ya no existe.</translation>
    </message>
    <message>
        <source>Importação de arquivo Concluída!</source>
        <translation>¡Importación del archivo terminada!</translation>
    </message>
    <message>
        <source>Não foi possível ler a tabela &quot;%1&quot;: %2.</source>
        <translation>No se pudo leer la tabla &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>cabeçalho incompleto</source>
        <translation>encabezado incompleto</translation>
    </message>
    <message>
        <source>cabeçalho de %1 bytes, registros de %2 bytes</source>
        <translation>encabezado de %1 bytes, registros de %2 bytes</translation>
    </message>
    <message>
        <source>campos de %1 bytes em registros de %2</source>
        <translation>campos de %1 bytes en registros de %2</translation>
    </message>
    <message>
        <source>A tabela &quot;%1&quot; está incompleta: o cabeçalho diz %2 registros de %3 bytes e o arquivo tem %4 bytes. Converta o arquivo do coletor de novo e importe outra vez.</source>
        <translation>La tabla &quot;%1&quot; está incompleta: el encabezado indica %2 registros de %3 bytes y el archivo tiene %4 bytes. Convierta el archivo del colector de nuevo e importe otra vez.</translation>
    </message>
    <message>
        <source>Tabela &quot;%1&quot; não encontrada.</source>
        <translation>Tabla &quot;%1&quot; no encontrada.</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; não é uma tabela dBASE legível.</source>
        <translation>El archivo &quot;%1&quot; no es una tabla dBASE legible.</translation>
    </message>
    <message>
        <source>Não foi possível ler o registro %1 da tabela &quot;%2&quot;. Converta o arquivo do coletor de novo e importe outra vez.</source>
        <translation>No se pudo leer el registro %1 de la tabla &quot;%2&quot;. Convierta el archivo del colector de nuevo e importe otra vez.</translation>
    </message>
    <message>
        <source>O formato &quot;%1&quot; do layout não é um driver de tabela local que esta estação leia. Use DBASE no layout ou TEXTO para arquivos texto.</source>
        <translation>El formato &quot;%1&quot; del diseño no es un controlador de tabla local que esta estación lea. Use DBASE en el formato o TEXTO para archivos de texto.</translation>
    </message>
    <message>
        <source>Outra estação está importando na tabela %1 neste momento. Aguarde o término dessa importação e importe o arquivo de novo.</source>
        <translation>Otra estación está importando en la tabla %1 en este momento. Espere a que termine esa importación e importe el archivo de nuevo.</translation>
    </message>
    <message>
        <source>DBMS_LOCK.REQUEST respondeu %1 para a tabela %2.</source>
        <translation>DBMS_LOCK.REQUEST respondió %1 para la tabla %2.</translation>
    </message>
    <message>
        <source> - Erro no registro %1 - %2</source>
        <translation> - Error en el registro %1 - %2</translation>
    </message>
    <message>
        <source>O layout de registro %1 não tem campos.</source>
        <translation>El formato de registro %1 no tiene campos.</translation>
    </message>
    <message>
        <source>Seria importado</source>
        <translation>Se importaría</translation>
    </message>
    <message>
        <source>Fora do critério</source>
        <translation>Fuera del criterio</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>1 registro seria importado</source>
        <translation>1 registro se importaría</translation>
    </message>
    <message>
        <source>%1 registros seriam importados</source>
        <translation>%1 registros se importarían</translation>
    </message>
    <message>
        <source>, %1 fora do critério, %2 com erro.</source>
        <translation>, %1 fuera del criterio, %2 con error.</translation>
    </message>
    <message>
        <source>O comando de atualização do layout grava (COMMIT) por conta própria, o que um experimento não pode desfazer; este registro não foi experimentado.</source>
        <translation>El comando de actualización del formato graba (COMMIT) por su cuenta, lo que una prueba no puede deshacer; este registro no se probó.</translation>
    </message>
    <message>
        <source>O parâmetro :%1 do comando de atualização não é coluna do registro.</source>
        <translation>El parámetro :%1 del comando de actualización no es una columna del registro.</translation>
    </message>
</context>
<context>
    <name>InconsistencyReport</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Lista de inconsistencias de contabilización</translation>
    </message>
    <message>
        <source>na impressora &quot;%1&quot;</source>
        <translation>en la impresora &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no arquivo &quot;%1&quot;</source>
        <translation>en el archivo &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório %1. Verifique se a impressora está disponível ou se o arquivo pode ser gravado nessa pasta e tente novamente.</source>
        <translation>No se pudo imprimir el informe %1. Verifique que la impresora esté disponible o que el archivo se pueda grabar en esa carpeta e intente de nuevo.</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
</context>
<context>
    <name>LookupDialogBase</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Busca un registro</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>LookupStatement</name>
    <message>
        <source>Iniciado</source>
        <translation>Empieza por</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina en</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Número Câmara</source>
        <translation>Número cámara</translation>
    </message>
</context>
<context>
    <name>LookupWidgets</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>A porta não existe neste computador: verifique se o leitor está ligado e escolha a porta dele em Scanner.</source>
        <translation>El puerto no existe en esta computadora: verifique que el lector esté encendido y elija su puerto en Escáner.</translation>
    </message>
    <message>
        <source>A porta está em uso por outro programa ou o usuário não tem acesso a ela: feche o outro programa ou peça ao suporte o acesso à porta (grupo dialout).</source>
        <translation>El puerto está en uso por otro programa o el usuario no tiene acceso: cierre el otro programa o pida a soporte acceso al puerto (grupo dialout).</translation>
    </message>
    <message>
        <source>A porta já está aberta por este programa.</source>
        <translation>El puerto ya está abierto por este programa.</translation>
    </message>
    <message>
        <source>O leitor foi desligado ou desconectado: ligue-o e abra a tela de novo.</source>
        <translation>El lector se apagó o se desconectó: enciéndalo y abra la pantalla de nuevo.</translation>
    </message>
    <message>
        <source>Erro do sistema ao abrir a porta: verifique o leitor e a porta em Scanner.</source>
        <translation>Error del sistema al abrir el puerto: verifique el lector y el puerto en Escáner.</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; das configurações do leitor pertence a outro usuário ou pode ser alterada por qualquer um, e as configurações não foram usadas: quem as grava escolhe a porta de onde vêm as etiquetas. Use uma pasta só do usuário (ENDERECAMENTO_WORK_FOLDER).</source>
        <translation>La carpeta &quot;%1&quot; de la configuración del lector pertenece a otro usuario o cualquiera puede modificarla, y la configuración no se usó: quien la graba elige el puerto del que vienen las etiquetas. Use una carpeta solo del usuario (ENDERECAMENTO_WORK_FOLDER).</translation>
    </message>
    <message>
        <source>O arquivo de configurações do leitor &quot;%1&quot; é um link simbólico e não foi usado. Substitua-o por um arquivo comum do usuário.</source>
        <translation>El archivo de configuración del lector &quot;%1&quot; es un enlace simbólico y no se usó. Reemplácelo por un archivo común del usuario.</translation>
    </message>
    <message>
        <source>O arquivo de configurações do leitor &quot;%1&quot; pertence a outro usuário (%2) ou não é um arquivo comum, e não foi usado: quem o grava escolhe a porta de onde vêm as etiquetas. Substitua-o por um arquivo do usuário.</source>
        <translation>El archivo de configuración del lector &quot;%1&quot; pertenece a otro usuario (%2) o no es un archivo común, y no se usó: quien lo graba elige el puerto del que vienen las etiquetas. Reemplácelo por un archivo del usuario.</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>&amp;Visualizar...</source>
        <translation>&amp;Vista previa...</translation>
    </message>
    <message>
        <source>Visualizar impressão</source>
        <translation>Vista previa de impresión</translation>
    </message>
    <message>
        <source>filtro</source>
        <translation>filtro</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>Plugin</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la de esta computadora.</translation>
    </message>
</context>
<context>
    <name>SerialSettingsDialog</name>
    <message>
        <source>Configurar Scanner</source>
        <translation>Configurar escáner</translation>
    </message>
    <message>
        <source>Nenhuma</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Ímpar</source>
        <translation>Impar</translation>
    </message>
    <message>
        <source>Par</source>
        <translation>Par</translation>
    </message>
    <message>
        <source>Marca</source>
        <translation>Marca</translation>
    </message>
    <message>
        <source>Espaço</source>
        <translation>Espacio</translation>
    </message>
    <message>
        <source>Hardware (RTS/CTS)</source>
        <translation>Hardware (RTS/CTS)</translation>
    </message>
    <message>
        <source>Software (XON/XOFF)</source>
        <translation>Software (XON/XOFF)</translation>
    </message>
    <message>
        <source>Nenhum</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Personalizado</source>
        <translation>Personalizada</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Velocidad</translation>
    </message>
    <message>
        <source>Bits de dados</source>
        <translation>Bits de datos</translation>
    </message>
    <message>
        <source>Paridade</source>
        <translation>Paridad</translation>
    </message>
    <message>
        <source>Bits de parada</source>
        <translation>Bits de parada</translation>
    </message>
    <message>
        <source>Controle de fluxo</source>
        <translation>Control de flujo</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Não foi possível ler o arquivo de tradução &quot;%1&quot;.</source>
        <translation>No se pudo leer el archivo de traducción &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>O arquivo de configuração &quot;%1&quot; não pôde ser lido.</source>
        <translation>No se pudo leer el archivo de configuración &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>A senha do papel TORVI_USER não está configurada (variável %1 ou arquivo %2).</source>
        <translation>La contraseña del rol TORVI_USER no está configurada (variable %1 o archivo %2).</translation>
    </message>
    <message>
        <source>A senha do papel TORVI_USER configurada contém caracteres não permitidos.</source>
        <translation>La contraseña configurada del rol TORVI_USER contiene caracteres no permitidos.</translation>
    </message>
    <message>
        <source>A conexão &quot;%1&quot; não tem servidor nem usuário definidos.</source>
        <translation>La conexión &quot;%1&quot; no tiene servidor ni usuario definidos.</translation>
    </message>
</context>
<context>
    <name>TF_EnderecamentoCaixa</name>
    <message>
        <source>Câmara 00 - Descrição da câmara</source>
        <translation>Cámara 00 - Descripción de la cámara</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Nº Caixa</source>
        <translation>N.º Caja</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Endereçamento</source>
        <translation>Ubicación de Cajas</translation>
    </message>
    <message>
        <source>S&amp;canner</source>
        <translation>Es&amp;cáner</translation>
    </message>
    <message>
        <source>Configurar Scanner</source>
        <translation>Configurar escáner</translation>
    </message>
    <message>
        <source>&amp;Importar</source>
        <translation>&amp;Importar</translation>
    </message>
    <message>
        <source>E&amp;xperimentar</source>
        <translation>Pro&amp;bar</translation>
    </message>
    <message>
        <source>Experimentar um arquivo do coletor sem gravar nada</source>
        <translation>Probar un archivo del colector sin grabar nada</translation>
    </message>
    <message>
        <source>Transferir de &amp;Câmara</source>
        <translation>Cambiar de C&amp;ámara</translation>
    </message>
    <message>
        <source>CodBar &amp;Manual</source>
        <translation>CódBar &amp;Manual</translation>
    </message>
    <message>
        <source>&amp;Testar Etiqueta</source>
        <translation>Probar &amp;Etiqueta</translation>
    </message>
    <message>
        <source>Ler uma etiqueta sem gravar nada e ver cada verificação</source>
        <translation>Leer una etiqueta sin grabar nada y ver cada verificación</translation>
    </message>
    <message>
        <source>Câmara Destino</source>
        <translation>Cámara Destino</translation>
    </message>
    <message>
        <source>Pesquisar câmaras (F3)</source>
        <translation>Buscar cámaras (F3)</translation>
    </message>
    <message>
        <source>Pesquisar endereços (F3)</source>
        <translation>Buscar ubicaciones (F3)</translation>
    </message>
    <message>
        <source>Última Etiqueta</source>
        <translation>Última Etiqueta</translation>
    </message>
    <message>
        <source>000000 - Descrição do produto</source>
        <translation>000000 - Descripción del producto</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lote</translation>
    </message>
    <message>
        <source>00000000 - Produção de 00/00/0000</source>
        <translation>00000000 - Producción del 00/00/0000</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Número de Série</source>
        <translation>Número de Serie</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Movida de Câmara 00 / A-00-00-00</source>
        <translation>Movida desde Cámara 00 / A-00-00-00</translation>
    </message>
    <message>
        <source>Etiquetas Endereçadas em </source>
        <translation>Etiquetas Ubicadas el </translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>&amp;Transferir Caixas Selecionadas de Câmara</source>
        <translation>&amp;Transferir Cajas Seleccionadas de Cámara</translation>
    </message>
    <message>
        <source>Etiquetas Endereçadas</source>
        <translation>Etiquetas Ubicadas</translation>
    </message>
    <message>
        <source>Código de Barras</source>
        <translation>Código de Barras</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Etiquetas Lidas </source>
        <translation>Etiquetas Leídas </translation>
    </message>
    <message>
        <source>&amp;Zerar Contador</source>
        <translation>&amp;Poner a Cero</translation>
    </message>
    <message>
        <source>Clique com o botão direito do mouse para mais opções...</source>
        <translation>Haga clic con el botón derecho del ratón para más opciones...</translation>
    </message>
    <message>
        <source>A&amp;tivar Filtros Dinâmicos</source>
        <translation>Ac&amp;tivar Filtros Dinámicos</translation>
    </message>
    <message>
        <source>D&amp;esativar Filtros Dinâmicos</source>
        <translation>D&amp;esactivar Filtros Dinámicos</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o leitor na porta: </source>
        <translation>No se pudo iniciar el lector en el puerto: </translation>
    </message>
    <message>
        <source>Código de Barras - Manual</source>
        <translation>Código de Barras - Manual</translation>
    </message>
    <message>
        <source>Não foi possível gravar as configurações do leitor em &quot;%1&quot;. Verifique os direitos da pasta.</source>
        <translation>No se pudo grabar la configuración del lector en &quot;%1&quot;. Verifique los permisos de la carpeta.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação: </source>
        <translation>No se pudo abrir el puerto de comunicación: </translation>
    </message>
    <message>
        <source>Câmara para transferir as caixas selecionadas.</source>
        <translation>Cámara a la que transferir las cajas seleccionadas.</translation>
    </message>
    <message>
        <source> Informe a Câmara : </source>
        <translation> Indique la Cámara : </translation>
    </message>
    <message>
        <source>&amp;Desfazer</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Desfazer as últimas leituras desta tela, com a aprovação de um supervisor</source>
        <translation>Deshacer las últimas lecturas de esta pantalla, con la aprobación de un supervisor</translation>
    </message>
    <message>
        <source>Nenhuma leitura desta tela para desfazer desde que ela foi aberta.</source>
        <translation>Ninguna lectura de esta pantalla para deshacer desde que se abrió.</translation>
    </message>
</context>
<context>
    <name>TF_EnderecamentoCaixaTransferencia</name>
    <message>
        <source>Pesquisar (F3)</source>
        <translation>Buscar (F3)</translation>
    </message>
    <message>
        <source>Transferir de Câmara</source>
        <translation>Cambiar de Cámara</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;Transferir</source>
        <translation>&amp;Transferir</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Cajas</translation>
    </message>
    <message>
        <source>Transferindo %1 de %2</source>
        <translation>Transfiriendo %1 de %2</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Mensaje Mostrado ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Mensaje Técnico ******</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>TF_Login_Aprovacao</name>
    <message>
        <source>Login</source>
        <translation>Inicio de sesión</translation>
    </message>
    <message>
        <source>Digite o nome do usuário e a senha</source>
        <translation>Digite el nombre de usuario y la contraseña</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Senha</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>Senha e usuário não combinam !</source>
        <translation>¡Usuario y contraseña no coinciden!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Modo de búsqueda:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Busca en todo el contenido del campo</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Empieza por</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Busca al comienzo del campo</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Termina en</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Busca al final del campo</translation>
    </message>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Campo de índice %1 no encontrado.</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Campo de índice %1 no encontrado.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Indique una de las situaciones, &quot;Activos&quot; o &quot;Inactivos&quot;!</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar Todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar Todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir Selección</translation>
    </message>
    <message>
        <source>A pesquisa tem %1 colunas; a grade mostra no máximo %2.</source>
        <translation>La búsqueda tiene %1 columnas; la grilla muestra como máximo %2.</translation>
    </message>
    <message>
        <source>A pesquisa de várias linhas precisa da coluna SEL.</source>
        <translation>La búsqueda de varias filas necesita la columna SEL.</translation>
    </message>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Campo de índice %1 no encontrado.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TFilter</name>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>Transfers::ChamberTransfer</name>
    <message>
        <source>Código</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Número Caixa</source>
        <translation>Número Caja</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Fecha Producción</translation>
    </message>
    <message>
        <source>Data Vencimento</source>
        <translation>Fecha Vencimiento</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Câmara de Origem Inexistente! </source>
        <translation>¡Cámara de origen inexistente! </translation>
    </message>
    <message>
        <source>Câmara de Destino Inexistente! </source>
        <translation>¡Cámara de destino inexistente! </translation>
    </message>
    <message>
        <source>Endereço não localizado para a Câmara Informada!</source>
        <translation>¡Ubicación no encontrada en la cámara indicada!</translation>
    </message>
    <message>
        <source>É Necessário Informar a Câmara de Origem!</source>
        <translation>¡Indique la cámara de origen!</translation>
    </message>
    <message>
        <source>É Necessário Informar a Câmara de Destino!</source>
        <translation>¡Indique la cámara de destino!</translation>
    </message>
    <message>
        <source>Atenção Atualize as caixas, clicando em Localizar!</source>
        <translation>¡Atención! Actualice las cajas haciendo clic en Buscar.</translation>
    </message>
    <message>
        <source>Não possui Caixas nesta Câmara para ser Transferida!</source>
        <translation>¡No hay cajas en esta cámara para transferir!</translation>
    </message>
    <message>
        <source>Todas as caixas da Câmara </source>
        <translation>Todas las cajas de la cámara </translation>
    </message>
    <message>
        <source> serão transferidas para a Câmara </source>
        <translation> se transferirán a la cámara </translation>
    </message>
    <message>
        <source>! Deseja continuar?</source>
        <translation>. ¿Desea continuar?</translation>
    </message>
    <message>
        <source>É necessário informar as Câmaras de Origem e de Destino! </source>
        <translation>¡Indique las cámaras de origen y de destino! </translation>
    </message>
    <message>
        <source>A Câmara de Origem não pode ser igual a de Destino! </source>
        <translation>¡La cámara de origen no puede ser igual a la de destino! </translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source> caixa transferida</source>
        <translation> caja transferida</translation>
    </message>
    <message>
        <source> caixas transferidas</source>
        <translation> cajas transferidas</translation>
    </message>
    <message>
        <source> para a Câmara </source>
        <translation> a la cámara </translation>
    </message>
    <message>
        <source>, endereço </source>
        <translation>, ubicación </translation>
    </message>
</context>
<context>
    <name>U_TORVI</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;Todas&gt;</translation>
    </message>
    <message>
        <source>Sequence </source>
        <translation>La secuencia </translation>
    </message>
    <message>
        <source> não existe!</source>
        <translation> no existe.</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>¡Tipo de dato inválido!</translation>
    </message>
    <message>
        <source>Ao ativar os filtros dinâmicos, o desempenho deste módulo pode ficar mais lento.</source>
        <translation>Al activar los filtros dinámicos, este módulo puede volverse más lento.</translation>
    </message>
</context>
</TS>
