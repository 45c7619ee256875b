-- What the line windows read: currencies, sales agents (one blocked, one
-- blocked and then released, one never blocked), cities, customers, the cost
-- objects account 41101 spreads to, and the settings of the demo lines.

INSERT INTO korva_fin.indice (codigo_indice, descricao)
VALUES (1, 'REAL'),
       (2, 'DÓLAR AMERICANO');

INSERT INTO korva_fin.representante (codigo_representante, razao_social, tipo_agente)
VALUES (1, 'Carlos Menezes Representações Ltda', 'R'),
       (2, 'Ana Paula Duarte', 'V'),
       (3, 'Comercial Horizonte Ltda', 'X'),
       (4, 'Roberto Faria', 'S');

-- Agent 3's newest entry blocks it; agent 2 was blocked and released.
INSERT INTO korva_fin.hist_bloqueio_representante (id_hist_bloqueio_representante, codigo_representante,
                                                   tipo, data)
VALUES (1, 2, 'B', '2026-01-10 08:00'),
       (2, 2, 'D', '2026-02-03 09:30'),
       (3, 3, 'D', '2025-11-20 14:00'),
       (4, 3, 'B', '2026-03-15 10:00'),
       (5, 4, 'D', '2026-01-05 11:00');

INSERT INTO korva_fin.cidade (id_cidade, codigo, descricao, uf)
VALUES (1, 5003702, 'Dourados', 'MS'),
       (2, 5002704, 'Campo Grande', 'MS'),
       (3, 5005400, 'Maracaju', 'MS'),
       (4, 3550308, 'São Paulo', 'SP');

INSERT INTO korva_fin.cliente (codigo_cliente, razao_social, cgc)
VALUES (1, 'Supermercado Bom Dia Ltda', '11222333000181'),
       (2, 'Açougue Central Ltda', '44555666000190'),
       (3, 'Restaurante Sabor do Campo Ltda', '77888999000102');

-- Account 41101 takes cost centres and spreads to cost objects 1 and 2;
-- account 41102 takes none.
UPDATE korva_fis.conta_contabil SET possui_centro_custo = 1 WHERE codigo_conta_contabil = 7;
INSERT INTO korva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo)
VALUES (7, 1),
       (7, 2);

UPDATE korva_ven.linha
   SET ordem_expedicao = codigo_linha, desconto_troca = 0, forma_apuracao_cota = 'Q',
       origem = 'P', local_embarque = '1', habilita_peps = 0
 WHERE sequencial_linha IN (1, 2, 3);
UPDATE korva_ven.linha SET origem = 'E' WHERE sequencial_linha = 2;
UPDATE korva_ven.linha SET codigo_unidade_quantidade = 'CX', codigo_moeda_financeiro = NULL,
                           codigo_empenho = 100
 WHERE sequencial_linha = 1;

INSERT INTO korva_ven.linha_representante (sequencial_linha_representante, sequencial_linha,
                                           codigo_representante, desconto, acrescimo, principal)
VALUES (1, 1, 1, 5, 0, 1),
       (2, 1, 2, 2.5, 1, NULL);

INSERT INTO korva_ven.linha_cidade (id_linha_cidade, sequencial_linha, id_cidade)
VALUES (1, 1, 1),
       (2, 1, 2);

INSERT INTO korva_ven.linha_cliente (id_linha_cliente, sequencial_linha, codigo_cliente)
VALUES (1, 2, 1);
