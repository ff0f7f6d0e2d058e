<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>Addressing::AddressRules</name>
    <message>
        <source>Endereço não pode ser utilizado porque ele está bloqueado pelo Motivo: &quot;</source>
        <translation>This location cannot be used: it is blocked for the reason &quot;</translation>
    </message>
    <message>
        <source> ! Por favor, verifique!</source>
        <translation> — please check!</translation>
    </message>
    <message>
        <source>Já existem </source>
        <translation>There are already </translation>
    </message>
    <message>
        <source> Caixas/Peças do Produto </source>
        <translation> boxes/pieces of product </translation>
    </message>
    <message>
        <source> endereçadas neste endereço, e não é permitido misturar Produtos! Por favor, verifique!</source>
        <translation> in this location, and mixing products is not allowed. Please check!</translation>
    </message>
    <message>
        <source>Atenção! Endereço não informado!</source>
        <translation>Attention! No location entered!</translation>
    </message>
    <message>
        <source>Operação não permitida! Endereço não localizado ou não disponível!</source>
        <translation>Not allowed! Location not found or not available!</translation>
    </message>
    <message>
        <source>Não é permitido endereçar Caixas/Peças em Endereços configurados para Armazenar Pallets! Por favor, verifique!</source>
        <translation>Boxes/pieces cannot be put in locations set up for pallets! Please check!</translation>
    </message>
    <message>
        <source>Endereço informado não pertence à Câmara Destino informada!</source>
        <translation>This location does not belong to the destination chamber!</translation>
    </message>
    <message>
        <source>Operação não permitida! O Endereço </source>
        <translation>Not allowed! Location </translation>
    </message>
    <message>
        <source> é do tipo Único e já existe uma caixa endereçada!</source>
        <translation> is a single-box location and already holds a box!</translation>
    </message>
    <message>
        <source>Operação não permitida! Endereço já alocado!</source>
        <translation>Not allowed! Location already taken!</translation>
    </message>
    <message>
        <source> é do tipo Coletivo com Capacidade para </source>
        <translation> is a shared location with room for </translation>
    </message>
    <message>
        <source> Caixas/Peças, e já existem </source>
        <translation> boxes/pieces, and already holds </translation>
    </message>
    <message>
        <source> Caixas/Peças endereçadas!</source>
        <translation> boxes/pieces!</translation>
    </message>
</context>
<context>
    <name>Addressing::AddressingSession</name>
    <message>
        <source>Atenção! Câmara Destino não informada!</source>
        <translation>Attention! No destination chamber entered!</translation>
    </message>
    <message>
        <source>Primeiro endereçamento</source>
        <translation>First placement</translation>
    </message>
    <message>
        <source>Movida de </source>
        <translation>Moved from </translation>
    </message>
    <message>
        <source>Já estava no endereço</source>
        <translation>Already in this location</translation>
    </message>
    <message>
        <source>Endereço escolhido: </source>
        <translation>Location chosen: </translation>
    </message>
    <message>
        <source>Caixa </source>
        <translation>Box </translation>
    </message>
    <message>
        <source>Atenção! Usuário sem permissão de digitar o codigo de barras manualmente!<byte value="xd"/>Verifique as permissões no cadastro de funcionário!</source>
        <translation>Attention! This user may not type barcodes by hand!<byte value="xd"/>Check the permissions in the employee record.</translation>
    </message>
    <message>
        <source>É necessário selecionar as caixas que deseja mudar de câmara.</source>
        <translation>Select the boxes to move to another chamber.</translation>
    </message>
    <message>
        <source>O código da câmara deve ser um número inteiro. Verifique!</source>
        <translation>The chamber code must be a whole number. Please check!</translation>
    </message>
    <message>
        <source>Câmara informada não encontrada. Verifique!</source>
        <translation>Chamber not found. Please check!</translation>
    </message>
    <message>
        <source>Atenção! Usuário sem permissão para desfazer leituras!<byte value="xd"/>Verifique as permissões no cadastro de funcionário!</source>
        <translation>Attention! This user may not undo readings!<byte value="xd"/>Check the permissions in the employee record.</translation>
    </message>
    <message>
        <source>Marque as leituras que deseja desfazer.</source>
        <translation>Tick the readings to undo.</translation>
    </message>
    <message>
        <source>Leitura desfeita: a caixa %1 voltou para onde estava antes da leitura.</source>
        <translation>Reading undone: box %1 is back where it was before the reading.</translation>
    </message>
    <message>
        <source>Leituras desfeitas: %1 caixas voltaram para onde estavam antes da leitura.</source>
        <translation>Readings undone: %1 boxes are back where they were before the reading.</translation>
    </message>
    <message>
        <source>Atenção! A caixa %1 foi movida depois da leitura e não pode ser desfeita: ela continua onde está.</source>
        <translation>Attention! Box %1 was moved after the reading and cannot be undone: it stays where it is.</translation>
    </message>
    <message>
        <source>Atenção! As caixas %1 foram movidas depois das leituras e não podem ser desfeitas: elas continuam onde estão.</source>
        <translation>Attention! Boxes %1 were moved after the readings and cannot be undone: they stay where they are.</translation>
    </message>
</context>
<context>
    <name>Addressing::ChamberSelection</name>
    <message>
        <source>Atenção! Câmara não encontrada ou não pertence a Empresa conectada. Por favor, verifique!</source>
        <translation>Attention! Chamber not found or not of the logged-on company. Please check!</translation>
    </message>
    <message>
        <source>Endereço inválido ou não cadastrado!</source>
        <translation>Invalid or unknown location!</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelReading</name>
    <message>
        <source>É necessário informar a câmara destino!</source>
        <translation>Enter the destination chamber!</translation>
    </message>
    <message>
        <source>Atenção! Esta etiqueta já pertence ao Pallet </source>
        <translation>Attention! This label already belongs to pallet </translation>
    </message>
    <message>
        <source>! Para endereça-la é preciso endereçar o Pallet ou então desmontar o mesmo!</source>
        <translation>! To place it, place the pallet or break it up.</translation>
    </message>
    <message>
        <source>Caixa já expedida!</source>
        <translation>Box already shipped!</translation>
    </message>
    <message>
        <source>Caixa está cancelada!</source>
        <translation>Box is cancelled!</translation>
    </message>
    <message>
        <source>Caixa está estornada!</source>
        <translation>Box is reversed!</translation>
    </message>
    <message>
        <source>Etiqueta de endereço ilegível: a câmara ou o endereço não é um número. Leia a etiqueta novamente ou digite os códigos.</source>
        <translation>Unreadable location label: the chamber or the location is not a number. Scan the label again or type the codes.</translation>
    </message>
    <message>
        <source>Caixa não está cadastrada no sistema ou já foi expedida!</source>
        <translation>Box not in the system or already shipped!</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelTesterDialog</name>
    <message>
        <source>&amp;Testar</source>
        <translation>&amp;Test</translation>
    </message>
    <message>
        <source>&amp;Verificar Leiautes</source>
        <translation>&amp;Check Layouts</translation>
    </message>
    <message>
        <source>Testar Etiqueta</source>
        <translation>Test Label</translation>
    </message>
    <message>
        <source>Destino: %1 — nada é gravado</source>
        <translation>Destination: %1 — nothing is saved</translation>
    </message>
    <message>
        <source>nenhuma câmara informada</source>
        <translation>no chamber entered</translation>
    </message>
    <message>
        <source>&amp;Etiqueta</source>
        <translation>&amp;Label</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Leia ou digite uma etiqueta no campo Etiqueta.</source>
        <translation>Scan or type a label in the Label field.</translation>
    </message>
    <message>
        <source>Leiautes: nenhum conflito entre os leiautes configurados.</source>
        <translation>Layouts: no clash among the configured layouts.</translation>
    </message>
</context>
<context>
    <name>Addressing::LabelTrial</name>
    <message>
        <source>Câmara destino informada</source>
        <translation>Destination chamber entered</translation>
    </message>
    <message>
        <source>Etiqueta fora de pallet</source>
        <translation>Label not on a pallet</translation>
    </message>
    <message>
        <source>Caixa cadastrada e não expedida</source>
        <translation>Box known and not shipped</translation>
    </message>
    <message>
        <source>Caixa sem pedido de expedição</source>
        <translation>Box not on a shipping order</translation>
    </message>
    <message>
        <source>Caixa não cancelada</source>
        <translation>Box not cancelled</translation>
    </message>
    <message>
        <source>Caixa não estornada</source>
        <translation>Box not reversed</translation>
    </message>
    <message>
        <source>Mistura de produtos no endereço</source>
        <translation>Product mix in the location</translation>
    </message>
    <message>
        <source>Caixa já no endereço escolhido</source>
        <translation>Box already in the chosen location</translation>
    </message>
    <message>
        <source>É necessário informar a câmara destino!</source>
        <translation>Enter the destination chamber!</translation>
    </message>
    <message>
        <source>sim, nada a gravar</source>
        <translation>yes, nothing to save</translation>
    </message>
    <message>
        <source>não</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Gravaria: moveria a caixa de %1 para %2</source>
        <translation>Would save: move the box from %1 to %2</translation>
    </message>
    <message>
        <source>Gravaria: primeiro endereçamento da caixa em %1</source>
        <translation>Would save: first placement of the box in %1</translation>
    </message>
    <message>
        <source>Nada a gravar: a caixa já estava no endereço %1</source>
        <translation>Nothing to save: the box was already in location %1</translation>
    </message>
    <message>
        <source>Recusaria: </source>
        <translation>Would refuse: </translation>
    </message>
    <message>
        <source>Falha no banco de dados: </source>
        <translation>Database failure: </translation>
    </message>
    <message>
        <source>Etiqueta: &quot;%1&quot; (%2 caracteres)</source>
        <translation>Label: &quot;%1&quot; (%2 characters)</translation>
    </message>
    <message>
        <source>Leiaute: nenhum para %1 caracteres</source>
        <translation>Layout: none for %1 characters</translation>
    </message>
    <message>
        <source>Leiaute: &quot;%1&quot; (%2 caracteres)%3</source>
        <translation>Layout: &quot;%1&quot; (%2 characters)%3</translation>
    </message>
    <message>
        <source>, %1 leiautes para este comprimento</source>
        <translation>, %1 layouts for this length</translation>
    </message>
    <message>
        <source>Número da caixa: posição %1, %2 dígitos%3</source>
        <translation>Box number: position %1, %2 digits%3</translation>
    </message>
    <message>
        <source> mais %1 do código da fábrica</source>
        <translation> plus %1 of the plant code</translation>
    </message>
    <message>
        <source>Corte: &quot;%1&quot;</source>
        <translation>Cut: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Caixa: %1 (lote de entrada %2), %3</source>
        <translation>Box: %1 (entry lot %2), %3</translation>
    </message>
    <message>
        <source>endereçada em </source>
        <translation>placed in </translation>
    </message>
    <message>
        <source>sem endereçamento aberto</source>
        <translation>not placed anywhere</translation>
    </message>
    <message>
        <source>Caixa: nenhuma encontrada</source>
        <translation>Box: none found</translation>
    </message>
    <message>
        <source>[ok] </source>
        <translation>[ok] </translation>
    </message>
    <message>
        <source>[recusa] </source>
        <translation>[refused] </translation>
    </message>
    <message>
        <source>Dois leiautes para etiquetas de %1 caracteres: &quot;%2&quot; e &quot;%3&quot;; a leitura usa o primeiro campo que encontrar</source>
        <translation>Two layouts for %1-character labels: &quot;%2&quot; and &quot;%3&quot;; the reading uses the first field it finds</translation>
    </message>
    <message>
        <source>Leiaute &quot;%1&quot; (%2 caracteres): o campo %3 (posição %4, %5 dígitos) passa do fim da etiqueta</source>
        <translation>Layout &quot;%1&quot; (%2 characters): field %3 (position %4, %5 digits) runs past the end of the label</translation>
    </message>
    <message>
        <source>Leiaute &quot;%1&quot;: o código da fábrica (posições %2 a %3) sobrepõe o número da caixa (posições %4 a %5)</source>
        <translation>Layout &quot;%1&quot;: the plant code (positions %2 to %3) overlaps the box number (positions %4 to %5)</translation>
    </message>
    <message>
        <source>Câmara e endereço em números</source>
        <translation>Chamber and location as numbers</translation>
    </message>
    <message>
        <source>Câmara cadastrada</source>
        <translation>Chamber known</translation>
    </message>
    <message>
        <source>Câmara ativa</source>
        <translation>Chamber active</translation>
    </message>
    <message>
        <source>Câmara da empresa conectada</source>
        <translation>Chamber of the logged-on company</translation>
    </message>
    <message>
        <source>Endereço ativo na câmara</source>
        <translation>Location active in the chamber</translation>
    </message>
    <message>
        <source>Endereço não bloqueado</source>
        <translation>Location not blocked</translation>
    </message>
    <message>
        <source>Escolheria: %1, sem endereço</source>
        <translation>Would choose: %1, no location</translation>
    </message>
    <message>
        <source>Escolheria: %1 / endereço %2</source>
        <translation>Would choose: %1 / location %2</translation>
    </message>
    <message>
        <source>%1: posição %2, %3 dígitos, corte &quot;%4&quot; (%5)</source>
        <translation>%1: position %2, %3 digits, cut &quot;%4&quot; (%5)</translation>
    </message>
    <message>
        <source>código %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>não é um número</source>
        <translation>not a number</translation>
    </message>
    <message>
        <source>Etiqueta de endereço: leiaute &quot;%1&quot; (%2 caracteres, prefixo &quot;%3&quot;)</source>
        <translation>Location label: layout &quot;%1&quot; (%2 characters, prefix &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Endereço: nenhum no leiaute, a câmara sozinha</source>
        <translation>Location: none in the layout, the chamber alone</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>, a câmara sozinha</source>
        <translation>, the chamber alone</translation>
    </message>
    <message>
        <source>Depois da recusa: a câmara e o endereço ficam como estão</source>
        <translation>After the refusal: chamber and location stay as they are</translation>
    </message>
    <message>
        <source>Depois da recusa: nenhuma câmara escolhida</source>
        <translation>After the refusal: no chamber chosen</translation>
    </message>
    <message>
        <source>Depois da recusa: %1, sem endereço</source>
        <translation>After the refusal: %1, no location</translation>
    </message>
    <message>
        <source>Escolheria: </source>
        <translation>Would choose: </translation>
    </message>
</context>
<context>
    <name>Addressing::ReadingUndo</name>
    <message>
        <source>Desfazer leituras não está disponível neste banco de dados: falta a tabela TORVI_PCP.DESFAZ_ENDERECAMENTO. Peça ao administrador do sistema para criá-la.</source>
        <translation>Undoing readings is not available on this database: table TORVI_PCP.DESFAZ_ENDERECAMENTO is missing. Ask the system administrator to create it.</translation>
    </message>
</context>
<context>
    <name>Addressing::TrialDialog</name>
    <message>
        <source>Experimentar importação - %1</source>
        <translation>Try Import - %1</translation>
    </message>
    <message>
        <source>A importação pararia no primeiro erro e não gravaria nada do layout de registro dele: corrija o arquivo ou o layout e experimente de novo.</source>
        <translation>The import would stop at the first error and save nothing of its record layout: fix the file or the layout and try again.</translation>
    </message>
    <message>
        <source>Nada foi gravado: o experimento foi desfeito.</source>
        <translation>Nothing was saved: the trial was rolled back.</translation>
    </message>
    <message>
        <source>Layout de registro</source>
        <translation>Record layout</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Resultado</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;Importar</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>&amp;Cancelar</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>Addressing::UndoReadingsDialog</name>
    <message>
        <source>&amp;Desfazer Marcadas</source>
        <translation>&amp;Undo Ticked</translation>
    </message>
    <message>
        <source>&amp;Fechar</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Desfazer Leituras</source>
        <translation>Undo Readings</translation>
    </message>
    <message>
        <source>Toque nas leituras que deseja desfazer. Um supervisor aprova com a senha. Uma caixa movida depois da leitura não pode ser desfeita.</source>
        <translation>Touch the readings to undo. A supervisor approves with a password. A box moved after the reading cannot be undone.</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Box</translation>
    </message>
    <message>
        <source>De</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Para</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Pode desfazer</source>
        <translation>Can undo</translation>
    </message>
    <message>
        <source>Movida depois</source>
        <translation>Moved since</translation>
    </message>
    <message>
        <source>Marcadas: %1 de %2</source>
        <translation>Ticked: %1 of %2</translation>
    </message>
    <message>
        <source>Nenhum
(primeira leitura)</source>
        <translation>None
(first reading)</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <source>A configuração %1 (&quot;%2&quot;) não é um caminho absoluto: indique nela o caminho completo do conversor CONVXPF.</source>
        <translation>Setting %1 (&quot;%2&quot;) is not an absolute path: give the full path of the CONVXPF converter there.</translation>
    </message>
    <message>
        <source>Não foi possível saber onde o conversor CONVXPF está instalado: indique o caminho completo dele na configuração %1.</source>
        <translation>Could not tell where the CONVXPF converter is installed: give its full path in setting %1.</translation>
    </message>
    <message>
        <source>O conversor CONVXPF &quot;%1&quot; não existe ou não pode ser executado. Instale-o ou indique o caminho completo dele na configuração %2.</source>
        <translation>The CONVXPF converter &quot;%1&quot; does not exist or cannot be run. Install it or give its full path in setting %2.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2. Verifique se a pasta do arquivo do coletor aceita gravação.</source>
        <translation>Could not write file &quot;%1&quot;: %2. Check that the collector file&apos;s folder can be written to.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo &quot;%1&quot;: %2.</source>
        <translation>Could not write file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o interpretador de comandos /bin/sh para converter o arquivo: %1.</source>
        <translation>Could not start the /bin/sh shell to convert the file: %1.</translation>
    </message>
    <message>
        <source>A conversão do arquivo &quot;%1&quot; pelo conversor CONVXPF não terminou em %2 segundos e foi interrompida. Verifique o arquivo e o conversor e importe de novo.</source>
        <translation>Converting file &quot;%1&quot; with CONVXPF did not finish in %2 seconds and was stopped. Check the file and the converter and import again.</translation>
    </message>
    <message>
        <source>O conversor CONVXPF não gerou a tabela &quot;%1&quot;%2. Verifique se ele está instalado e se o arquivo é do coletor.</source>
        <translation>The CONVXPF converter did not produce table &quot;%1&quot;%2. Check that it is installed and that the file comes from the collector.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não é um arquivo comum (é uma pasta, um dispositivo ou um pipe) e não foi importado. Escolha o arquivo que o coletor gravou.</source>
        <translation>&quot;%1&quot; is not a plain file (it is a folder, a device or a pipe) and was not imported. Choose the file the collector wrote.</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; tem %2 MB, mais que os %3 MB que a importação do coletor aceita, e não foi importado. Divida-o em arquivos menores e importe cada um.</source>
        <translation>File &quot;%1&quot; is %2 MB, more than the %3 MB the collector import takes, and was not imported. Split it into smaller files and import each.</translation>
    </message>
    <message>
        <source>É necessário informar a câmara.</source>
        <translation>Enter the chamber.</translation>
    </message>
    <message>
        <source>Não existe layout para importação de dados com origem &quot;Coletor de Dados&quot;.</source>
        <translation>There is no import layout with source &quot;Coletor de Dados&quot;.</translation>
    </message>
    <message>
        <source>Nenhum layout de importação foi escolhido. Escolha um layout na lista para importar o arquivo.</source>
        <translation>No import layout was chosen. Choose a layout from the list to import the file.</translation>
    </message>
    <message>
        <source>Arquivo &quot;%1&quot;, não encontrado.</source>
        <translation>File &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>Confirma importação de arquivo?</source>
        <translation>Import the file?</translation>
    </message>
    <message>
        <source>O layout de importação %1 não existe mais.</source>
        <translation>Import layout %1 no longer exists.</translation>
    </message>
    <message>
        <source>Importação de arquivo Concluída!</source>
        <translation>File import finished!</translation>
    </message>
    <message>
        <source>Não foi possível ler a tabela &quot;%1&quot;: %2.</source>
        <translation>Could not read table &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>cabeçalho incompleto</source>
        <translation>incomplete header</translation>
    </message>
    <message>
        <source>cabeçalho de %1 bytes, registros de %2 bytes</source>
        <translation>header of %1 bytes, records of %2 bytes</translation>
    </message>
    <message>
        <source>campos de %1 bytes em registros de %2</source>
        <translation>fields of %1 bytes in records of %2</translation>
    </message>
    <message>
        <source>A tabela &quot;%1&quot; está incompleta: o cabeçalho diz %2 registros de %3 bytes e o arquivo tem %4 bytes. Converta o arquivo do coletor de novo e importe outra vez.</source>
        <translation>Table &quot;%1&quot; is incomplete: its header says %2 records of %3 bytes and the file has %4 bytes. Convert the collector file again and import again.</translation>
    </message>
    <message>
        <source>Tabela &quot;%1&quot; não encontrada.</source>
        <translation>Table &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>O arquivo &quot;%1&quot; não é uma tabela dBASE legível.</source>
        <translation>File &quot;%1&quot; is not a readable dBASE table.</translation>
    </message>
    <message>
        <source>Não foi possível ler o registro %1 da tabela &quot;%2&quot;. Converta o arquivo do coletor de novo e importe outra vez.</source>
        <translation>Could not read record %1 of table &quot;%2&quot;. Convert the collector file again and import again.</translation>
    </message>
    <message>
        <source>O formato &quot;%1&quot; do layout não é um driver de tabela local que esta estação leia. Use DBASE no layout ou TEXTO para arquivos texto.</source>
        <translation>Layout format &quot;%1&quot; is not a local table driver this workstation reads. Use DBASE in the layout, or TEXTO for text files.</translation>
    </message>
    <message>
        <source>Outra estação está importando na tabela %1 neste momento. Aguarde o término dessa importação e importe o arquivo de novo.</source>
        <translation>Another workstation is importing into table %1 right now. Wait until that import ends and import the file again.</translation>
    </message>
    <message>
        <source>DBMS_LOCK.REQUEST respondeu %1 para a tabela %2.</source>
        <translation>DBMS_LOCK.REQUEST answered %1 for table %2.</translation>
    </message>
    <message>
        <source> - Erro no registro %1 - %2</source>
        <translation> - Error in record %1 - %2</translation>
    </message>
    <message>
        <source>O layout de registro %1 não tem campos.</source>
        <translation>Record layout %1 has no fields.</translation>
    </message>
    <message>
        <source>Seria importado</source>
        <translation>Would import</translation>
    </message>
    <message>
        <source>Fora do critério</source>
        <translation>Outside the criterion</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>1 registro seria importado</source>
        <translation>1 record would be imported</translation>
    </message>
    <message>
        <source>%1 registros seriam importados</source>
        <translation>%1 records would be imported</translation>
    </message>
    <message>
        <source>, %1 fora do critério, %2 com erro.</source>
        <translation>, %1 outside the criterion, %2 with errors.</translation>
    </message>
    <message>
        <source>O comando de atualização do layout grava (COMMIT) por conta própria, o que um experimento não pode desfazer; este registro não foi experimentado.</source>
        <translation>The layout&apos;s update command commits (COMMIT) on its own, which a trial cannot undo; this record was not tried.</translation>
    </message>
    <message>
        <source>O parâmetro :%1 do comando de atualização não é coluna do registro.</source>
        <translation>Parameter :%1 of the update command is not a column of the record.</translation>
    </message>
</context>
<context>
    <name>InconsistencyReport</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>na impressora &quot;%1&quot;</source>
        <translation>on printer &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no arquivo &quot;%1&quot;</source>
        <translation>to file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório %1. Verifique se a impressora está disponível ou se o arquivo pode ser gravado nessa pasta e tente novamente.</source>
        <translation>Could not print the report %1. Check that the printer is available or that the file can be written in that folder, and try again.</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Printed:</translation>
    </message>
</context>
<context>
    <name>LookupDialogBase</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Finds a record</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>LookupStatement</name>
    <message>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Número Câmara</source>
        <translation>Chamber No.</translation>
    </message>
</context>
<context>
    <name>LookupWidgets</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Lo&amp;wer case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>A porta não existe neste computador: verifique se o leitor está ligado e escolha a porta dele em Scanner.</source>
        <translation>The port does not exist on this computer: check that the scanner is on and choose its port under Scanner.</translation>
    </message>
    <message>
        <source>A porta está em uso por outro programa ou o usuário não tem acesso a ela: feche o outro programa ou peça ao suporte o acesso à porta (grupo dialout).</source>
        <translation>The port is in use by another program or this user has no access to it: close the other program or ask support for access to the port (group dialout).</translation>
    </message>
    <message>
        <source>A porta já está aberta por este programa.</source>
        <translation>This program already has the port open.</translation>
    </message>
    <message>
        <source>O leitor foi desligado ou desconectado: ligue-o e abra a tela de novo.</source>
        <translation>The scanner was switched off or unplugged: switch it on and open the screen again.</translation>
    </message>
    <message>
        <source>Erro do sistema ao abrir a porta: verifique o leitor e a porta em Scanner.</source>
        <translation>System error opening the port: check the scanner and the port under Scanner.</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; das configurações do leitor pertence a outro usuário ou pode ser alterada por qualquer um, e as configurações não foram usadas: quem as grava escolhe a porta de onde vêm as etiquetas. Use uma pasta só do usuário (ENDERECAMENTO_WORK_FOLDER).</source>
        <translation>The scanner settings folder &quot;%1&quot; belongs to another user or anyone can change it, so the settings were not used: whoever writes them chooses the port the labels come from. Use a folder of this user only (ENDERECAMENTO_WORK_FOLDER).</translation>
    </message>
    <message>
        <source>O arquivo de configurações do leitor &quot;%1&quot; é um link simbólico e não foi usado. Substitua-o por um arquivo comum do usuário.</source>
        <translation>The scanner settings file &quot;%1&quot; is a symbolic link and was not used. Replace it with a plain file of this user.</translation>
    </message>
    <message>
        <source>O arquivo de configurações do leitor &quot;%1&quot; pertence a outro usuário (%2) ou não é um arquivo comum, e não foi usado: quem o grava escolhe a porta de onde vêm as etiquetas. Substitua-o por um arquivo do usuário.</source>
        <translation>The scanner settings file &quot;%1&quot; belongs to another user (%2) or is not a plain file, so it was not used: whoever writes it chooses the port the labels come from. Replace it with a file of this user.</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Visualizar...</source>
        <translation>&amp;Preview...</translation>
    </message>
    <message>
        <source>Visualizar impressão</source>
        <translation>Print Preview</translation>
    </message>
    <message>
        <source>filtro</source>
        <translation>filter</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Plugin</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server&apos;s date/time is very different from this computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>SerialSettingsDialog</name>
    <message>
        <source>Configurar Scanner</source>
        <translation>Scanner Settings</translation>
    </message>
    <message>
        <source>Nenhuma</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Ímpar</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Par</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Marca</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Espaço</source>
        <translation>Space</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>Personalizado</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Porta</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Bits de dados</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Paridade</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Bits de parada</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Controle de fluxo</source>
        <translation>Flow control</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>Não foi possível ler o arquivo de tradução &quot;%1&quot;.</source>
        <translation>Could not read the translation file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>O arquivo de configuração &quot;%1&quot; não pôde ser lido.</source>
        <translation>Could not read the settings file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>A senha do papel TORVI_USER não está configurada (variável %1 ou arquivo %2).</source>
        <translation>The password of role TORVI_USER is not set (variable %1 or file %2).</translation>
    </message>
    <message>
        <source>A senha do papel TORVI_USER configurada contém caracteres não permitidos.</source>
        <translation>The configured password of role TORVI_USER has characters that are not allowed.</translation>
    </message>
    <message>
        <source>A conexão &quot;%1&quot; não tem servidor nem usuário definidos.</source>
        <translation>Connection &quot;%1&quot; has no server or user set.</translation>
    </message>
</context>
<context>
    <name>TF_EnderecamentoCaixa</name>
    <message>
        <source>Câmara 00 - Descrição da câmara</source>
        <translation>Chamber 00 - Description of the chamber</translation>
    </message>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Nº Caixa</source>
        <translation>Box No.</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Endereçamento</source>
        <translation>Box Put-Away</translation>
    </message>
    <message>
        <source>S&amp;canner</source>
        <translation>S&amp;canner</translation>
    </message>
    <message>
        <source>Configurar Scanner</source>
        <translation>Scanner Settings</translation>
    </message>
    <message>
        <source>&amp;Importar</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>E&amp;xperimentar</source>
        <translation>T&amp;ry</translation>
    </message>
    <message>
        <source>Experimentar um arquivo do coletor sem gravar nada</source>
        <translation>Try a collector file without saving anything</translation>
    </message>
    <message>
        <source>Transferir de &amp;Câmara</source>
        <translation>C&amp;hamber Transfer</translation>
    </message>
    <message>
        <source>CodBar &amp;Manual</source>
        <translation>&amp;Manual Barcode</translation>
    </message>
    <message>
        <source>&amp;Testar Etiqueta</source>
        <translation>&amp;Test Label</translation>
    </message>
    <message>
        <source>Ler uma etiqueta sem gravar nada e ver cada verificação</source>
        <translation>Read a label without saving anything and see each check</translation>
    </message>
    <message>
        <source>Câmara Destino</source>
        <translation>To Chamber</translation>
    </message>
    <message>
        <source>Pesquisar câmaras (F3)</source>
        <translation>Find chambers (F3)</translation>
    </message>
    <message>
        <source>Pesquisar endereços (F3)</source>
        <translation>Find locations (F3)</translation>
    </message>
    <message>
        <source>Última Etiqueta</source>
        <translation>Last Label</translation>
    </message>
    <message>
        <source>000000 - Descrição do produto</source>
        <translation>000000 - Description of the product</translation>
    </message>
    <message>
        <source>Lote</source>
        <translation>Lot</translation>
    </message>
    <message>
        <source>00000000 - Produção de 00/00/0000</source>
        <translation>00000000 - Production of 00/00/0000</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Número de Série</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Líquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Movida de Câmara 00 / A-00-00-00</source>
        <translation>Moved from Chamber 00 / A-00-00-00</translation>
    </message>
    <message>
        <source>Etiquetas Endereçadas em </source>
        <translation>Labels Placed on </translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>&amp;Transferir Caixas Selecionadas de Câmara</source>
        <translation>&amp;Move Selected Boxes to Another Chamber</translation>
    </message>
    <message>
        <source>Etiquetas Endereçadas</source>
        <translation>Placed Labels</translation>
    </message>
    <message>
        <source>Código de Barras</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Etiquetas Lidas </source>
        <translation>Labels Read </translation>
    </message>
    <message>
        <source>&amp;Zerar Contador</source>
        <translation>&amp;Reset Counter</translation>
    </message>
    <message>
        <source>Clique com o botão direito do mouse para mais opções...</source>
        <translation>Right-click for more options...</translation>
    </message>
    <message>
        <source>A&amp;tivar Filtros Dinâmicos</source>
        <translation>&amp;Turn On Column Filters</translation>
    </message>
    <message>
        <source>D&amp;esativar Filtros Dinâmicos</source>
        <translation>Turn &amp;Off Column Filters</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Não foi possível iniciar o leitor na porta: </source>
        <translation>Could not start the scanner on port: </translation>
    </message>
    <message>
        <source>Código de Barras - Manual</source>
        <translation>Barcode - Manual</translation>
    </message>
    <message>
        <source>Não foi possível gravar as configurações do leitor em &quot;%1&quot;. Verifique os direitos da pasta.</source>
        <translation>Could not save the scanner settings in &quot;%1&quot;. Check the folder&apos;s permissions.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação: </source>
        <translation>Could not open the communication port: </translation>
    </message>
    <message>
        <source>Câmara para transferir as caixas selecionadas.</source>
        <translation>Chamber to move the selected boxes to.</translation>
    </message>
    <message>
        <source> Informe a Câmara : </source>
        <translation> Enter the Chamber : </translation>
    </message>
    <message>
        <source>&amp;Desfazer</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Desfazer as últimas leituras desta tela, com a aprovação de um supervisor</source>
        <translation>Undo the last readings of this screen, with a supervisor&apos;s approval</translation>
    </message>
    <message>
        <source>Nenhuma leitura desta tela para desfazer desde que ela foi aberta.</source>
        <translation>No reading of this screen to undo since it was opened.</translation>
    </message>
</context>
<context>
    <name>TF_EnderecamentoCaixaTransferencia</name>
    <message>
        <source>Pesquisar (F3)</source>
        <translation>Find (F3)</translation>
    </message>
    <message>
        <source>Transferir de Câmara</source>
        <translation>Chamber Transfer</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>&amp;Transferir</source>
        <translation>&amp;Transfer</translation>
    </message>
    <message>
        <source>Origem</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Câmara</source>
        <translation>Chamber</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Boxes</translation>
    </message>
    <message>
        <source>Transferindo %1 de %2</source>
        <translation>Moving %1 of %2</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical details</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>****** Mensagem Exibida ******</source>
        <translation>****** Message Shown ******</translation>
    </message>
    <message>
        <source>****** Mensagem Técnica ******</source>
        <translation>****** Technical Message ******</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_ImpressaoEtiquetasMensagem</name>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TF_Login_Aprovacao</name>
    <message>
        <source>Login</source>
        <translation>Log On</translation>
    </message>
    <message>
        <source>Digite o nome do usuário e a senha</source>
        <translation>Type the user name and password</translation>
    </message>
    <message>
        <source>Usuário</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Senha</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Senha e usuário não combinam !</source>
        <translation>User name and password do not match!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Modo de Pesquisa:</source>
        <translation>Search mode:</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Searches anywhere in the field</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Searches at the start of the field</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Searches at the end of the field</translation>
    </message>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Index field %1 not found.</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Index field %1 not found.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear All</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>A pesquisa tem %1 colunas; a grade mostra no máximo %2.</source>
        <translation>The search has %1 columns; the grid shows at most %2.</translation>
    </message>
    <message>
        <source>A pesquisa de várias linhas precisa da coluna SEL.</source>
        <translation>The multi-row search needs column SEL.</translation>
    </message>
    <message>
        <source>Campo de índice %1 não encontrado.</source>
        <translation>Index field %1 not found.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>TFilter</name>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>Transfers::ChamberTransfer</name>
    <message>
        <source>Código</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Número Caixa</source>
        <translation>Box Number</translation>
    </message>
    <message>
        <source>Data Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Data Vencimento</source>
        <translation>Expiry Date</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Câmara de Origem Inexistente! </source>
        <translation>Source chamber does not exist! </translation>
    </message>
    <message>
        <source>Câmara de Destino Inexistente! </source>
        <translation>Destination chamber does not exist! </translation>
    </message>
    <message>
        <source>Endereço não localizado para a Câmara Informada!</source>
        <translation>Location not found in the chamber entered!</translation>
    </message>
    <message>
        <source>É Necessário Informar a Câmara de Origem!</source>
        <translation>Enter the source chamber!</translation>
    </message>
    <message>
        <source>É Necessário Informar a Câmara de Destino!</source>
        <translation>Enter the destination chamber!</translation>
    </message>
    <message>
        <source>Atenção Atualize as caixas, clicando em Localizar!</source>
        <translation>Attention! Refresh the boxes by clicking Find.</translation>
    </message>
    <message>
        <source>Não possui Caixas nesta Câmara para ser Transferida!</source>
        <translation>No boxes in this chamber to move!</translation>
    </message>
    <message>
        <source>Todas as caixas da Câmara </source>
        <translation>All boxes of chamber </translation>
    </message>
    <message>
        <source> serão transferidas para a Câmara </source>
        <translation> will be moved to chamber </translation>
    </message>
    <message>
        <source>! Deseja continuar?</source>
        <translation>! Go ahead?</translation>
    </message>
    <message>
        <source>É necessário informar as Câmaras de Origem e de Destino! </source>
        <translation>Enter the source and destination chambers! </translation>
    </message>
    <message>
        <source>A Câmara de Origem não pode ser igual a de Destino! </source>
        <translation>The source chamber cannot be the destination chamber! </translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source> caixa transferida</source>
        <translation> box moved</translation>
    </message>
    <message>
        <source> caixas transferidas</source>
        <translation> boxes moved</translation>
    </message>
    <message>
        <source> para a Câmara </source>
        <translation> to chamber </translation>
    </message>
    <message>
        <source>, endereço </source>
        <translation>, location </translation>
    </message>
</context>
<context>
    <name>U_TORVI</name>
    <message>
        <source>&lt;Todas&gt;</source>
        <translation>&lt;All&gt;</translation>
    </message>
    <message>
        <source>Sequence </source>
        <translation>Sequence </translation>
    </message>
    <message>
        <source> não existe!</source>
        <translation> does not exist!</translation>
    </message>
    <message>
        <source>Tipo de dado inválido!</source>
        <translation>Invalid data type!</translation>
    </message>
    <message>
        <source>Ao ativar os filtros dinâmicos, o desempenho deste módulo pode ficar mais lento.</source>
        <translation>With column filters on, this screen may get slower.</translation>
    </message>
</context>
</TS>
